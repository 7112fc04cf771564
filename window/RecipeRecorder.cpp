// SPDX-License-Identifier: MIT
#include "RecipeRecorder.h"

#include "CellRange.h"

#include <algorithm>

namespace vellaro {

void RecipeRecorder::reset()
{
    m_edits.clear();
    m_done = 0;
}

// m_edits holds the edits in order and m_done counts those in effect. Undo and redo only move
// m_done, so undone edits stay available.
void RecipeRecorder::follow(std::uint64_t revision, const StepTable& before, const StepTable& after,
                            std::vector<std::string> lines)
{
    // Revision 0 is the pattern as opened, before any recorded edit.
    if (revision == 0) {
        m_done = 0;
        return;
    }
    // A known revision means undo or redo: with revisions 1, 2 and 3 recorded, moving to 2 sets
    // m_done to 2.
    const auto known = std::find_if(m_edits.begin(), m_edits.end(),
                                    [&](const Edit& edit) { return edit.revision == revision; });
    if (known != m_edits.end()) {
        m_done = static_cast<std::size_t>(known - m_edits.begin()) + 1;
        return;
    }
    m_edits.resize(m_done); // a new edit drops what could have been redone
    Edit edit{revision, std::move(lines), {}};
    // Cells are compared only when no lines came with the edit; text() relies on the same
    // emptiness to choose between the two.
    if (edit.lines.empty())
        edit.cells = changedCells(before, after);
    m_edits.push_back(std::move(edit));
    m_done = m_edits.size();
}

std::string RecipeRecorder::text() const
{
    std::string text = "# Éditeur de motifs : les opérations faites depuis l'ouverture\n";
    // Stops at m_done, so undone edits are not written.
    for (std::size_t i = 0; i < m_done; ++i) {
        const Edit& edit = m_edits[i];
        for (const std::string& line : edit.lines.empty() ? linesOf(edit.cells) : edit.lines)
            text += line + "\n";
    }
    return text;
}

std::vector<RecipeRecorder::CellChange> RecipeRecorder::changedCells(const StepTable& before,
                                                                     const StepTable& after)
{
    std::vector<CellChange> changes;
    for (int page = 0; page < kPages; ++page)
        for (int step = 0; step < kSteps; ++step)
            if (before[page][step] != after[page][step])
                changes.push_back({static_cast<std::uint8_t>(page), static_cast<std::uint8_t>(step),
                                   before[page][step], after[page][step]});
    return changes;
}

std::vector<std::string> RecipeRecorder::cellChanges(const StepTable& before,
                                                     const StepTable& after)
{
    return linesOf(changedCells(before, after));
}

std::vector<std::string> RecipeRecorder::linesOf(const std::vector<CellChange>& changes)
{
    // Step by step within a page, so each cell is set once the ones before it,
    // which a hold shows, are as they end.
    std::vector<std::string> lines;
    for (const CellChange& change : changes) {
        const int page = change.page;
        const int step = change.step;
        const std::uint8_t from = change.from;
        const std::uint8_t to = change.to;
        const std::string place =
            " page=" + std::to_string(page) + " at=" + std::to_string(step) + " steps=1";
        // A cell that becomes a hold needs no value, so this single line is enough.
        if (to == kHoldMarker) {
            lines.push_back("hold" + place + " hold=on");
            continue;
        }
        // The hold is lifted first, before the lines below set the cell's value.
        if (from == kHoldMarker)
            lines.push_back("hold" + place + " hold=off");
        // All lines to 0, then the ones of the value to 1, in runs of lines.
        lines.push_back("set" + place + " lines=d0-d6 value=0");
        for (int line = 0; line < kSignalLines;) {
            if (!((to >> line) & 1)) {
                ++line;
                continue;
            }
            // Extends the run while the next bit is also 1. For 0x16 (bits 1, 2 and 4), the lines
            // written are d1-d2, then d4-d4.
            int last = line;
            while (last + 1 < kSignalLines && ((to >> (last + 1)) & 1))
                ++last;
            lines.push_back("set" + place + " lines=d" + std::to_string(line) + "-d" +
                            std::to_string(last) + " value=1");
            line = last + 1;
        }
    }
    return lines;
}

} // namespace vellaro
