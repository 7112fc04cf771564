// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vellaro::win32 {

/// The core speaks UTF-8; the window's calls are the wide (UTF-16) ones. A
/// text that cannot be converted gives an empty one (see Utf16.h).
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

} // namespace vellaro::win32
