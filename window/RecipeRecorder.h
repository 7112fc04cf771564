// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The recipe of the edits made to a pattern since it was opened, following
/// its undo and redo, so that "Enregistrer la recette…" writes what gives the
/// pattern shown when applied to the pattern opened.

#include "StepTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vellaro {

class RecipeRecorder {
public:
    /// A new pattern: nothing done yet.
    void reset();
    /// The pattern moved to @p revision (Pattern::revision()) from @p before to
    /// @p after: back or forth along what was recorded, or a new edit, told by
    /// @p lines when it was an operation or a recipe, by its cells otherwise.
    void follow(std::uint64_t revision, const StepTable& before, const StepTable& after,
                std::vector<std::string> lines);
    /// Every line done, each ending with a line feed, after a comment line.
    std::string text() const;

    /// The lines of `set` and `hold` that turn @p before into @p after, cell by cell.
    static std::vector<std::string> cellChanges(const StepTable& before, const StepTable& after);

private:
    struct CellChange {
        std::uint8_t page;
        std::uint8_t step;
        std::uint8_t from;
        std::uint8_t to;
    };
    /// The cells that differ, in the order cellChanges() writes them.
    static std::vector<CellChange> changedCells(const StepTable& before, const StepTable& after);
    static std::vector<std::string> linesOf(const std::vector<CellChange>& changes);

    /// An edit by its lines, or by its cells, written out only when the recipe
    /// is: an edit of the whole image stays a few kilobytes and costs no time.
    struct Edit {
        std::uint64_t revision;
        std::vector<std::string> lines;
        std::vector<CellChange> cells;
    };
    std::vector<Edit> m_edits;
    std::size_t m_done = 0;
};

} // namespace vellaro
