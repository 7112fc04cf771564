// SPDX-License-Identifier: MIT
#pragma once

#include "PaintPlan.h"

#include <windows.h>

#include <string>

namespace vellaro::win32 {

/// @p colour for GDI, which does not blend: a see-through colour as it looks
/// over the background (the plan's see-through fills multiply what is under
/// them instead).
COLORREF toColorRef(Colour colour);

/// Paints @p plan into @p dc with GDI, its texts in @p font (@p boldFont for
/// bold ones), which should be plan.textSize pixels high.
void paintPlan(HDC dc, const PaintPlan& plan, HFONT font, HFONT boldFont);

/// The width of @p text in @p font on @p dc, for the plan's rules.
double planTextWidth(HDC dc, HFONT font, const std::string& text);

} // namespace vellaro::win32
