// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace vellaro::win32 {

/// The executable's file name up to its first ".", every character after the
/// first in lower case: "VELLARO.EXE" gives "Vellaro".
std::wstring titleFromExecutableName(const std::wstring& fileName);
/// This executable's full path.
std::wstring executablePath();
/// The application title, from this executable's name.
std::wstring applicationTitle();

/// @p text with what would push a box (@p tooltip false) or a tooltip past
/// the screen's edge cut in its middle, for text drawn in @p font.
std::wstring fittedToScreen(const std::wstring& text, HFONT font, bool tooltip);

/// A modal box with the error icon and one OK button, owned by @p owner; a
/// path too long for the screen is cut in its middle.
void showErrorBox(HWND owner, const std::wstring& text, const std::wstring& caption);

/// "Raccourcis clavier": a modal box listing @p list (UTF-8, a key or gesture
/// a line), owned by @p owner.
void showShortcutsBox(HWND owner, const std::string& list);

} // namespace vellaro::win32
