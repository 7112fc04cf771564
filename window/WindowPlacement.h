// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Where a tool window opens next to the window it belongs to.

namespace vellaro {

/// A rectangle on the desktop, in pixels.
struct ScreenBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    friend bool operator==(const ScreenBox&, const ScreenBox&) = default;
};

/// The narrowest a window is made to stay beside its owner, unless it asks for more.
constexpr int kLeastWidthBeside = 480;

/// A window of @p width × @p height beside @p owner within @p screen (its work
/// area): right of it, else left of it, top edges level; narrower, on the side
/// with more room, when neither has enough but one has @p leastWidth (the
/// window's own minimum when wider than kLeastWidthBeside); else as far right
/// as the screen allows, over the owner. Never off the screen.
ScreenBox placeBeside(const ScreenBox& owner, int width, int height, const ScreenBox& screen,
                      int leastWidth = kLeastWidthBeside);

} // namespace vellaro
