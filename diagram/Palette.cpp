// SPDX-License-Identifier: MIT
#include "Palette.h"

#include <cmath>
#include <cstdio>

namespace vellaro {

// Flattens colours for output without transparency: one function mixes each channel with the
// background by opacity, the other writes hex digits.
Colour overBackground(Colour colour)
{
    const auto blend = [&](std::uint8_t ink, std::uint8_t paper) {
        // Ink 51 at opacity 0.25 over paper 255 gives 12.75 + 191.25 = 204.
        return static_cast<std::uint8_t>(
            std::lround(ink * colour.opacity + paper * (1 - colour.opacity)));
    };
    const Colour paper = palette::kBackground;
    return {blend(colour.red, paper.red), blend(colour.green, paper.green),
            blend(colour.blue, paper.blue)};
}

std::string hexColour(Colour colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

} // namespace vellaro
