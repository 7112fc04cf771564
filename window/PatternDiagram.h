#pragma once
/// @file
/// Where the pattern editor's cursor and selection stand on the timing
/// diagram, and which cell a point of it is, in the diagram's own units.

#include "CellRange.h"
#include "Diagram.h"
#include "PatternEditorView.h"

#include <optional>
#include <vector>

namespace vellaro {

/// The shaded rectangles of @p selection, one per page it covers that @p diagram shows.
std::vector<DiagramRect> selectionRects(const Diagram& diagram, const CellRange& selection);

/// The frame of the cursor's cell: its step across, its line down.
std::optional<DiagramRect> cursorRect(const Diagram& diagram, const PatternCursor& cursor);

/// The cell at (x, y), in diagram units at zoom 1: its step and page as the
/// diagram places them, the signal line under y (the hold lane counting as d6);
/// none outside the traces.
std::optional<PatternCursor> patternCellAt(const Diagram& diagram, double x, double y);

} // namespace vellaro
