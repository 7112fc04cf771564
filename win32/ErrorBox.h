#pragma once

#include <windows.h>

#include <string>

namespace vellaro::win32 {

/// The executable's file name up to its first ".", every character after the
/// first in lower case: "VELLARO.EXE" gives "Vellaro".
std::wstring titleFromExecutableName(const std::wstring& fileName);
/// The application title, from this executable's name.
std::wstring applicationTitle();

/// A modal box with the error icon and one OK button, owned by @p owner.
void showErrorBox(HWND owner, const std::wstring& text, const std::wstring& caption);

/// The standard error box's text: the message, then "." when its last
/// character sorts after ".".
std::wstring standardErrorText(const std::wstring& message);
/// The application's standard error box, captioned with the application title.
void showStandardError(HWND owner, const std::wstring& message);

} // namespace vellaro::win32
