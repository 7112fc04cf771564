// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vellaro::win32 {

/// A visible child control of @p parent at (@p x, @p y), @p width x @p height, in
/// @p font, with the extended style @p exStyle; throws std::runtime_error with
/// @p failure when it cannot be made.
HWND createChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x,
                 int y, int width, int height, int id, HFONT font, const char* failure,
                 DWORD exStyle = 0);

/// Registers the window class @p name once per process (double-clicks
/// included, @p extraBytes of window extra bytes: one pointer for
/// windowProcedure); throws std::runtime_error with @p failure when it cannot.
void registerWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         HCURSOR cursor, HBRUSH background, HICON icon, HICON smallIcon,
                         const char* failure, int extraBytes = sizeof(void*));

} // namespace vellaro::win32
