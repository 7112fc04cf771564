// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A recipe: a pattern's operations as text, one a line, `NAME key=value …`,
/// each line the values of the operation's form (OperationForms.h). UTF-8,
/// `#` starts a comment; values are decimal or 0x numbers, comma lists, lines
/// `d3` or `d1-d4`, words of a choice, or "double-quoted text" (\" and \\ inside).

#include "OperationForms.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

/// One operation of a recipe: its form and values, and the line it was on.
struct RecipeStep {
    const OperationForm* form = nullptr;
    FormValues values;
    PlannedOperation operation;
    int line = 0;
};

/// Where a recipe is wrong, 1-based, the column counted in bytes as editors do.
struct RecipeError {
    int line = 0;
    int column = 0;
    std::string message; ///< French
};

struct ParsedRecipe {
    std::vector<RecipeStep> steps;
    std::optional<RecipeError> error;
};

/// The whole text of the recipe file @p path; nothing when it cannot be read.
std::optional<std::string> readRecipeText(const std::string& path);

/// Reads and checks every line; the first error ends the reading.
ParsedRecipe parseRecipe(std::string_view text);

/// The cells @p cells become when every step is applied in turn.
StepTable applyRecipe(const StepTable& cells, const std::vector<RecipeStep>& steps);

/// The recipe line of an operation: its name, then each field given, in the
/// form's order; text quoted.
std::string recipeLine(const OperationForm& form, const FormValues& values);

} // namespace vellaro
