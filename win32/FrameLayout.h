// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vellaro::win32 {

/// What the tool windows (the Chronogramme, the pattern editor) do alike
/// with their frame: where it opens, how wide its controls' texts are, and a
/// whole repaint once its controls have moved.

/// Moves @p window, at its present size, beside @p owner on the owner's
/// screen, never narrower than @p leastWidth unless the screen is.
void placeBesideOwner(HWND window, HWND owner, int leastWidth);

/// The width in pixels of @p control's text in its own font.
int textWidthOf(HWND control);

/// The frame size whose client area is @p clientWidth × @p clientHeight, for
/// WM_GETMINMAXINFO.
POINT frameSizeFor(HWND window, int clientWidth, int clientHeight);

/// A drop-down choice of one page or all of them, all chosen; @p control is
/// the combo box made by the caller.
void fillPageChoice(HWND control);
/// The page chosen in it (0..15), or kAllPages.
int chosenPage(HWND control);
/// Shows @p page (0..15, or kAllPages) chosen in it.
void showChosenPage(HWND control, int page);

/// @p control with the sunken edge of fields and lists.
HWND withClientEdge(HWND control);

/// Repaints @p frame and every control in it, backgrounds included: what a
/// control or a scroll bar left where it stood before a resize goes.
void repaintWhole(HWND frame);

} // namespace vellaro::win32
