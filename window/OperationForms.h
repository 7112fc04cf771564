// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The pattern editor's operations as forms, whatever toolkit shows them: each
/// one's fields in order, their kinds, limits, texts and first values, and
/// the one check that turns what was typed into an operation. A recipe line
/// (`NAME key=value …`) is the same form spelt as text: its keys are the
/// fields' keys.

#include "Pattern.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

enum class FieldKind {
    Number, ///< decimal or 0x, minimum..maximum
    Choice, ///< one of the field's choices, by its word
    Line,   ///< d0 to d6
    Lines,  ///< d3 or d1-d4
    Bytes,  ///< numbers 0..255 separated by commas
    Text,   ///< free text (double-quoted in a recipe), sent as its UTF-8 bytes
};

struct FieldChoice {
    const char* word; ///< as a recipe writes it
    const char* text; ///< as the form shows it
};

struct FormField {
    const char* key;   ///< the recipe's word for it
    const char* label; ///< the form's, French, ending in " :"
    FieldKind kind = FieldKind::Number;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    /// What the form shows first; "" leaves the field empty, which means
    /// "not given" (an optional field) or, for `steps`, up to the page's end.
    const char* initial = "";
    std::span<const FieldChoice> choices = {};
};

struct OperationForm {
    const char* name;  ///< the recipe's word for it
    const char* title; ///< the form's caption
    bool generator;    ///< drawn from its own settings, not over a range
    std::span<const FormField> fields;
};

/// What a Choice or Line field offers, in order (d0 to d6 for a line).
std::vector<FieldChoice> fieldChoices(const FormField& field);

/// @p text without the white space around it, as every field but text is read.
std::string trimmedField(std::string_view text);

/// Every operation, generators first, in the order of the Générer submenu.
std::span<const OperationForm> operationForms();
const OperationForm* findOperationForm(std::string_view name);

/// A form's values, one per field in its order, spelt as a recipe spells them
/// (a choice by its word, text without quotes); "" for a field left empty.
using FormValues = std::vector<std::string>;
FormValues initialValues(const OperationForm& form);
/// The index of @p key among the form's fields; -1 when it has none.
int fieldIndex(const OperationForm& form, std::string_view key);

/// An operation ready to apply: what it occupies, and how to write it.
struct PlannedOperation {
    /// The lines it drives over the steps it occupies, within one page.
    CellRange occupied;
    std::function<bool(Pattern&)> apply;
    /// For an operation over a range of lines and steps (set, clock…): the
    /// same over @p cells, which may span pages; empty for a generator.
    std::function<bool(Pattern&, const CellRange&)> applyOver;
};

/// Why a form's values make no operation: the field at fault and the reason (French).
struct FormRefusal {
    std::size_t field = 0;
    std::string reason;
};

struct PreparedOperation {
    std::optional<PlannedOperation> operation;
    std::optional<FormRefusal> refusal;
};

/// Reads @p values as @p form says; refuses the first field that is wrong,
/// and what would not fit before the page's last step, with the steps missing.
PreparedOperation prepareOperation(const OperationForm& form, const FormValues& values);

/// "Pas par bit : un nombre de 1 à 256 est attendu" for the form's refusal box.
std::string refusalText(const OperationForm& form, const FormRefusal& refusal);

/// Sets the page, first step, lines and steps of @p values to @p range's
/// (its first page; its first line for a form of one line), where the form has them.
void placeForm(const OperationForm& form, FormValues& values, const CellRange& range);

} // namespace vellaro
