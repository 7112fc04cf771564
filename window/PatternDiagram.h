// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The pattern editor's marks on the timing diagram (the selection shaded,
/// the cursor's cell framed), which cell a point of the view is, and how far
/// to scroll to bring the cursor into sight.

#include "CellRange.h"
#include "Diagram.h"
#include "DiagramViewport.h"
#include "PaintPlan.h"
#include "PatternEditorView.h"

#include <optional>
#include <vector>

namespace vellaro {

/// The rectangles of @p selection in diagram units, one per page it covers
/// that @p diagram shows.
std::vector<DiagramRect> selectionRects(const Diagram& diagram, const CellRange& selection);

/// The cursor's cell in diagram units: its step across, its line down.
std::optional<DiagramRect> cursorRect(const Diagram& diagram, const PatternCursor& cursor);

/// The marks as the view shows them, over the traces (never over the names'
/// column), to be painted after the diagram.
PaintPlan patternMarksPlan(const DiagramViewport& view, const PatternCursor& cursor,
                           const std::optional<CellRange>& selection);

/// The cell under a view point: the step and page the diagram places there,
/// the signal line under it (the hold lane counting as d6); none outside the traces.
std::optional<PatternCursor> patternCellAt(const DiagramViewport& view, int viewX, int viewY);

/// The least scrolling that shows the cursor's cell, and its whole page when
/// that fits; the present offsets when it is in sight already.
struct ScrollOffsets {
    int x = 0;
    int y = 0;
};
ScrollOffsets revealCursor(const DiagramViewport& view, const PatternCursor& cursor);

} // namespace vellaro
