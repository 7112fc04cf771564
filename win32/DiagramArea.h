// SPDX-License-Identifier: MIT
#pragma once

#include "DiagramDriver.h"
#include "DiagramViewport.h"
#include "WindowProcedure.h"

#include <windows.h>

#include <array>
#include <functional>
#include <optional>

namespace vellaro::win32 {

/// The diagram's key for a scrolling key code (arrows, Page Up / Down, Home,
/// End), as the one table of diagram keys binds it.
std::optional<DiagramKey> diagramScrollKey(WPARAM key);
/// The diagram's key that table binds to @p key with Ctrl held ("Ctrl+Right").
std::optional<DiagramKey> diagramControlKey(WPARAM key);
/// The diagram's key that table binds to the typed character @p character ("+", "0").
std::optional<DiagramKey> diagramCharacterKey(WPARAM character);

/// The child window a diagram is painted in, for both windows that show one:
/// it paints its driver's plan, keeps its scroll bars on the driver's
/// viewport and hands it the pointer's presses, drags, hovering and the wheel.
/// The keys are the window's: they go to @p key first, then the scrolling
/// ones to the driver.
class DiagramArea {
public:
    struct Hooks {
        /// A key (WM_KEYDOWN or WM_CHAR) for the window; true when taken.
        std::function<bool(UINT message, WPARAM key)> key;
        /// The context menu asked for at @p x, @p y of the area, @p screen on the screen.
        std::function<void(int x, int y, POINT screen)> contextMenu;
    };

    /// Made in @p parent with @p id; throws std::runtime_error with @p failure when it cannot.
    DiagramArea(HWND parent, int id, DiagramDriver& driver, HFONT font, HFONT boldFont,
                Hooks hooks, const char* failure);
    DiagramArea(const DiagramArea&) = delete;
    DiagramArea& operator=(const DiagramArea&) = delete;

    HWND handle() const { return m_window; }
    /// The driver's viewport shown again: its scroll bars, then a repaint.
    void refresh() const;
    /// Paints the area, as it appears, into @p dc at (0, 0).
    void paint(HDC dc) const;

private:
    friend LRESULT CALLBACK windowProcedure<DiagramArea>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool mouseMessage(UINT message, WPARAM wParam, LPARAM lParam);

    DiagramDriver& m_driver;
    HFONT m_font;
    HFONT m_boldFont;
    Hooks m_hooks;
    HWND m_window = nullptr;
    bool m_pressed = false;
    bool m_trackingLeave = false;
    /// The ranges and places the scroll bars last took: setting them again
    /// redraws both bars at once, an edit's cost more than once over.
    mutable std::array<int, 6> m_shownBars{-1, -1, -1, -1, -1, -1};
};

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
