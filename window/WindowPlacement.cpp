// SPDX-License-Identifier: MIT
#include "WindowPlacement.h"

#include <algorithm>

namespace vellaro {

namespace {
constexpr int kGap = 8; ///< between the two windows' frames
} // namespace

ScreenBox placeBeside(const ScreenBox& owner, int width, int height, const ScreenBox& screen,
                      int leastWidth)
{
    ScreenBox placed{0, 0, std::min(width, screen.width), std::min(height, screen.height)};
    const int rightRoom = screen.right() - owner.right() - kGap;
    const int leftRoom = owner.x - kGap - screen.x;
    // Narrower rather than over the owner, down to a width still worth having.
    const int least = std::min(placed.width, std::max(leastWidth, kLeastWidthBeside));
    if (placed.width > rightRoom && placed.width > leftRoom && std::max(rightRoom, leftRoom) >= least)
        placed.width = std::max(rightRoom, leftRoom);
    if (placed.width <= rightRoom)
        placed.x = owner.right() + kGap;
    else if (placed.width <= leftRoom)
        placed.x = owner.x - kGap - placed.width;
    else
        placed.x = screen.right() - placed.width;
    placed.y = std::clamp(owner.y, screen.y, screen.bottom() - placed.height);
    placed.x = std::clamp(placed.x, screen.x, screen.right() - placed.width);
    return placed;
}

} // namespace vellaro
