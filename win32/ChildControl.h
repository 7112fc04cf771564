// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vellaro::win32 {

/// A visible child control of @p parent at (@p x, @p y), @p width x @p height, in
/// @p font; throws std::runtime_error with @p failure when it cannot be made.
HWND createChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x,
                 int y, int width, int height, int id, HFONT font, const char* failure);

} // namespace vellaro::win32
