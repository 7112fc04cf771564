#pragma once
/// @file
/// From an image address back to the sheet's cell.

namespace vellaro {

struct Cell {
    int page = 0;
    int step = 0;
};

/// The cell whose byte lands at @p address (0..4095): the inverse of `cible`.
Cell cellAt(int address);

} // namespace vellaro
