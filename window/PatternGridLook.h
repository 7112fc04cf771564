// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// How the grid of numbers colours a cell, from the palette, for every toolkit.

#include "CellRange.h"
#include "Palette.h"
#include "PatternEditorView.h"

#include <optional>

namespace vellaro {

/// Opaque colours: a grid cell is drawn without blending.
struct GridCellLook {
    Colour background;
    Colour text;
    friend bool operator==(const GridCellLook&, const GridCellLook&) = default;
};

/// The look of the cell (page, step), @p held when it is a hold. The cursor's
/// cell comes first, then the selection, shaded over a held step's colour so
/// that a hold stays visible in it.
GridCellLook gridCellLook(bool held, const PatternCursor& cursor,
                          const std::optional<CellRange>& selection, int page, int step);

} // namespace vellaro
