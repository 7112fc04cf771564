// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The cells an editing operation works on.

#include "StepTable.h"

#include <algorithm>

namespace vellaro {

/// The signal lines d0 to d6 of a step; bit 7 of a byte is the hold marker.
inline constexpr int kSignalLines = 7;

/// A rectangle of signal lines by steps. Within one page it may cover any
/// lines; across pages it covers whole steps (every line of every page in
/// firstPage..lastPage).
struct CellRange {
    int firstPage = 0;
    int lastPage = 0;
    int firstLine = 0;
    int lastLine = kSignalLines - 1;
    int firstStep = 0;
    int lastStep = 0;

    int steps() const { return lastStep - firstStep + 1; }
    int lines() const { return lastLine - firstLine + 1; }
    bool containsPage(int page) const { return page >= firstPage && page <= lastPage; }
    bool containsStep(int step) const { return step >= firstStep && step <= lastStep; }
    /// The bits of a byte that the range's lines are.
    unsigned lineMask() const { return ((1u << lines()) - 1u) << firstLine; }

    /// One cell: a line of a step.
    static CellRange cell(int page, int line, int step)
    {
        return {page, page, line, line, step, step};
    }
    /// Steps first..last of every line of pages firstPage..lastPage.
    static CellRange wholeSteps(int firstPage, int lastPage, int firstStep, int lastStep)
    {
        return {firstPage, lastPage, 0, kSignalLines - 1, firstStep, lastStep};
    }
    /// Every cell of the pattern.
    static CellRange all() { return wholeSteps(0, kPages - 1, 0, kSteps - 1); }

    /// The range spanned by two cells, each a (page, line, step): a rectangle of
    /// lines when both are on one page, whole steps of the pages between otherwise.
    static CellRange spanning(int page1, int line1, int step1, int page2, int line2, int step2)
    {
        CellRange range;
        range.firstPage = std::min(page1, page2);
        range.lastPage = std::max(page1, page2);
        range.firstStep = std::min(step1, step2);
        range.lastStep = std::max(step1, step2);
        if (page1 == page2) {
            range.firstLine = std::min(line1, line2);
            range.lastLine = std::max(line1, line2);
        }
        return range;
    }

    friend bool operator==(const CellRange&, const CellRange&) = default;
};

} // namespace vellaro
