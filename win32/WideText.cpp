// SPDX-License-Identifier: MIT
#include "WideText.h"

#include "Utf16.h"

namespace vellaro::win32 {

std::wstring widen(std::string_view utf8)
{
    // An empty result therefore means either empty input or text that could not be converted.
    return wideFromUtf8(utf8).value_or(std::wstring());
}

std::string narrow(std::wstring_view wide)
{
    return utf8FromWide(wide).value_or(std::string());
}

} // namespace vellaro::win32
