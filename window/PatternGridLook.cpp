// SPDX-License-Identifier: MIT
#include "PatternGridLook.h"

namespace vellaro {
namespace {

std::uint8_t mixed(std::uint8_t top, std::uint8_t under, double opacity)
{
    // Opacity 1 gives top and 0 gives under; adding 0.5 makes the truncating cast round to the
    // nearest. With 200 over 100 at 0.25, 50 + 75 + 0.5 = 125.5 gives 125.
    return static_cast<std::uint8_t>(top * opacity + under * (1 - opacity) + 0.5);
}

Colour over(Colour top, Colour under)
{
    return {mixed(top.red, under.red, top.opacity), mixed(top.green, under.green, top.opacity),
            mixed(top.blue, under.blue, top.opacity)};
}

} // namespace

GridCellLook gridCellLook(bool held, const PatternCursor& cursor,
                          const std::optional<CellRange>& selection, int page, int step)
{
    if (page == cursor.page && step == cursor.step)
        return {palette::kMarkedFrame, palette::kBackground};
    // The cell's own colour is settled before the selection is tested, because the translucent
    // selection needs something to be mixed with.
    const Colour under = held ? palette::kHeldSteps : palette::kBackground;
    if (selection && selection->containsPage(page) && selection->containsStep(step))
        return {over(palette::kSelection, under), palette::kText};
    return {under, palette::kText};
}

} // namespace vellaro
