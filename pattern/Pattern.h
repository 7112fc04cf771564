// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A pattern being edited: the sheet's cells, the image they give, and every
/// edit kept for undo and redo.

#include "CellRange.h"
#include "Generators.h"
#include "StepTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

/// A cell as a sheet may give it, in the editor's form: a value past 127
/// becomes its seven signal bits, which is all the image holds of it (a hold
/// after it gives the same byte either way).
std::uint8_t editorCell(std::uint8_t value);

/// A clock on each selected line: high for @p high steps of every @p period,
/// the first high step @p phase steps after the range's first step.
struct ClockSettings {
    int period = 2;
    int high = 1;
    int phase = 0;
};

/// A binary count on the selected lines taken as a bus, the lowest line its
/// bit 0: @p start on the first step, one more (or less) every @p stepsPerCount
/// steps, wrapping within the bus.
struct CounterSettings {
    int start = 0;
    bool down = false;
    int stepsPerCount = 1;
};

/// The selected lines moved by @p steps along the range's steps; what moves
/// out at one end comes back at the other when @p rotate, else 0 comes in.
struct ShiftSettings {
    int steps = 1;
    bool left = false;
    bool rotate = false;
};

/// The cells of a sheet, 16 pages of 256 steps, each a value 0 to 127 or a
/// hold (kHoldMarker), and the image the job's own builder makes of them.
///
/// Operations change what the image shows on the selected lines: a step whose
/// shown value changes is written as that plain value (a hold there is
/// released), a step whose shown value stays as it is keeps its form. Every
/// operation that changes a cell is one undo step; undo and redo have no limit.
class Pattern {
public:
    Pattern();
    /// Cells as a sheet gives them: values 128 to 254 become the value the image
    /// holds for them (their seven signal bits), which changes no byte.
    explicit Pattern(const StepTable& cells);

    const StepTable& cells() const { return m_cells; }
    const Image& image() const { return m_image; }
    std::uint8_t cell(int page, int step) const { return m_cells[page][step]; }
    bool held(int page, int step) const { return m_cells[page][step] == kHoldMarker; }
    /// The image byte of (page, step).
    std::uint8_t byte(int page, int step) const;
    /// The seven signal bits the image holds for (page, step).
    std::uint8_t shown(int page, int step) const { return byte(page, step) & 0x7F; }
    bool bit(int page, int line, int step) const { return (shown(page, step) >> line) & 1; }

    // Each returns true when it changed a cell (and so made an undo step).
    bool setBits(const CellRange& range, bool value);
    bool invert(const CellRange& range);
    bool clock(const CellRange& range, const ClockSettings& settings);
    bool counter(const CellRange& range, const CounterSettings& settings);
    bool shift(const CellRange& range, const ShiftSettings& settings);
    /// Writes @p wave on @p page from @p firstStep on (its lines only, the
    /// steps past 255 left out): one undo step.
    bool drive(int page, int firstStep, const Waveform& wave);
    /// Holds the range's steps, or releases them keeping the value they show.
    /// A hold after a hold writes 255, so within the range a step after a step
    /// just held is written as the value held instead: the range shows one
    /// value throughout, its hold marker on every other step.
    bool setHold(const CellRange& range, bool hold);
    /// Releases the range's steps when holding them would change nothing,
    /// holds them otherwise.
    bool toggleHold(const CellRange& range);
    /// The cells of the range's pages and steps as a spreadsheet holds them:
    /// a row per step, a tab-separated field per page, values or "*", CR LF.
    std::string copy(const CellRange& range) const;
    /// Copies the range, then sets its bits to 0.
    std::string cut(const CellRange& range);
    /// How much of a paste found room: its rows written, and those (and the
    /// columns) that fell past step 255 (page 15) and were left out.
    struct PasteExtent {
        int steps = 0;
        int stepsLeftOut = 0;
        int pagesLeftOut = 0;
    };
    /// Writes the cells of @p text (as copy() gives, or a spreadsheet's rows)
    /// from (page, step) on, each field read as a sheet's field is; an empty
    /// field leaves its cell, and what falls past step 255 or page 15 is left out.
    bool paste(int page, int step, std::string_view text, PasteExtent* extent = nullptr);
    /// Replaces every cell, as one undo step.
    bool replaceAll(const StepTable& cells);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_history.size(); }
    bool undo();
    bool redo();

    /// Names the present state; modified() tells whether the cells moved away
    /// from the state last marked (an undo back to it makes it false again).
    void markSaved() { m_savedRevision = revision(); }
    /// The present state's name: one per edit made, 0 for the cells as given.
    std::uint64_t revision() const { return m_done == 0 ? 0 : m_history[m_done - 1].revision; }
    bool modified() const { return revision() != m_savedRevision; }

private:
    struct Change {
        std::uint16_t page;
        std::uint16_t step;
        std::uint8_t before;
        std::uint8_t after;
    };
    struct Edit {
        std::uint64_t revision;
        std::vector<Change> changes;
    };

    /// Records the difference from the present cells to @p next and takes it.
    bool commit(const StepTable& next);
    /// Rewrites the shown values of the range's cells through @p next, which
    /// gets (page, step, shown) and returns the new shown value.
    template <class Rule> bool rewriteShown(const CellRange& range, Rule next);
    void rebuildImage();
    /// The cells with the range's steps held as setHold() holds them.
    StepTable heldCells(const CellRange& range) const;

    StepTable m_cells{};
    Image m_image{};
    std::vector<Edit> m_history;
    std::size_t m_done = 0; ///< edits applied; those after it are redone by redo()
    std::uint64_t m_nextRevision = 1;
    std::uint64_t m_savedRevision = 0;
};

} // namespace vellaro
