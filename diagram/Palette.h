// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The colours of every drawing of the image's signals, named once: the SVG
/// file, the windows' diagrams and anything drawn beside them.

#include <cstdint>
#include <string>

namespace vellaro {

/// An sRGB colour; opacity 1 is opaque.
struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    double opacity = 1;

    friend bool operator==(const Colour&, const Colour&) = default;
};

namespace palette {
inline constexpr Colour kBackground{0xff, 0xff, 0xff};
inline constexpr Colour kText{0x22, 0x22, 0x22};
inline constexpr Colour kStepNumber{0x66, 0x66, 0x66};
inline constexpr Colour kSignal{0x1c, 0x4f, 0x9c};
inline constexpr Colour kHold{0xb3, 0x26, 0x1e};
inline constexpr Colour kGrid{0xcc, 0xcc, 0xcc};
inline constexpr Colour kHeldSteps{0xfb, 0xe3, 0xc8};
inline constexpr Colour kFindingMark{0xf6, 0xc5, 0x42, 0.7};
/// The frame of the step a chosen finding points at.
inline constexpr Colour kMarkedFrame{0xd0, 0x10, 0x60};
/// The ruler's band and the label column's edge.
inline constexpr Colour kRuler{0xf2, 0xf2, 0xf2};
inline constexpr Colour kRulerEdge{0xb0, 0xb0, 0xb0};
/// The two cursors a click and a Shift+click place.
inline constexpr Colour kCursorA{0x00, 0x89, 0x7b};
inline constexpr Colour kCursorB{0x8e, 0x24, 0xaa};
/// The pattern editor's selection, shaded over the traces.
inline constexpr Colour kSelection{0x33, 0x77, 0xdd, 0.25};
} // namespace palette

/// @p colour laid over kBackground, opaque: for drawing without blending.
Colour overBackground(Colour colour);

/// "#rrggbb", lower case, the opacity left out.
std::string hexColour(Colour colour);

} // namespace vellaro
