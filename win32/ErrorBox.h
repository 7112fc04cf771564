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

/// A modal box with the error icon and one OK button, owned by @p owner.
void showErrorBox(HWND owner, const std::wstring& text, const std::wstring& caption);

} // namespace vellaro::win32
