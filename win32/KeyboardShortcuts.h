// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string_view>

namespace vellaro::win32 {

/// The virtual key and modifier flags (FCONTROL, FSHIFT, FALT, FVIRTKEY) of a
/// shortcut spelt "Ctrl+Shift+S", "Ctrl+Z" or "F2"; false for one it cannot spell.
bool shortcutKey(std::string_view shortcut, WORD& key, BYTE& flags);

/// Gives the keys of @p table to @p window's WM_COMMAND whenever the keyboard
/// is in it or one of its controls, from the application's message loop.
/// Forgotten when the window is destroyed (or by forgetShortcuts).
void registerShortcuts(HWND window, HACCEL table);
void forgetShortcuts(HWND window);
/// For the message loop: true when @p message was a shortcut and was handled.
bool translateShortcuts(MSG& message);

} // namespace vellaro::win32
