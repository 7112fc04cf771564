// SPDX-License-Identifier: MIT
#pragma once

#include "DiagramViewport.h"

#include <windows.h>

#include <functional>
#include <optional>

namespace vellaro::win32 {

/// What the windows that show a diagram do alike with the area it is painted
/// in: its scroll bars, their messages and a paint without flicker.

/// Sets @p area's scroll bars to @p view's offsets and repaints it. The bars
/// stay even when all fits, so showing them never resizes the area.
void showViewportInScrollBars(HWND area, const DiagramViewport& view);

/// The offsets (x across, y down) a WM_HSCROLL (@p bar SB_HORZ) or WM_VSCROLL (SB_VERT) asks of
/// @p view; none for a part of the bar that moves nothing.
std::optional<POINT> offsetsOfScrollMessage(HWND area, const DiagramViewport& view,
                                                      int bar, WPARAM wParam);

/// Paints @p area with @p paint through an off-screen buffer (directly when
/// none can be made), between BeginPaint and EndPaint.
void paintWithoutFlicker(HWND area, const std::function<void(HDC)>& paint);

} // namespace vellaro::win32
