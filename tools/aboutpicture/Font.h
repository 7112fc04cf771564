// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A 5 x 7 block font for the silkscreen legends and the chip markings.

#include <string_view>

namespace vellaro::aboutpicture {

/// Row @p row (0 = top) of the glyph for @p c as five bits, bit 4 = leftmost column;
/// 0 for characters the font lacks (drawn as a space).
unsigned glyphRow(char c, int row);

/// Calls dot(x, y) for the top-left corner of every lit cell of @p text set with cells of
/// @p cell picture pixels from (x, y), one blank column between letters.
template <class Dot>
void layoutText(std::string_view text, double x, double y, double cell, Dot&& dot)
{
    for (const char c : text) {
        for (int row = 0; row < 7; ++row) {
            const unsigned bits = glyphRow(c, row);
            for (int col = 0; col < 5; ++col)
                if (bits & (0x10u >> col))
                    dot(x + col * cell, y + row * cell);
        }
        x += 6 * cell;
    }
}

/// Width of @p text in picture pixels, without the last letter's blank column.
inline double textWidth(std::string_view text, double cell)
{
    return text.empty() ? 0.0 : (6.0 * static_cast<double>(text.size()) - 1.0) * cell;
}

} // namespace vellaro::aboutpicture
