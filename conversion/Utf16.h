// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// UTF-8, the text of the core, to and from UTF-16, the text of the Windows
/// wide calls. A text that is not valid in its own encoding is refused
/// (nullopt) rather than mended: a name changed by a replacement character
/// would name another file, or none.

#include <optional>
#include <string>
#include <string_view>

namespace vellaro {

/// nullopt for a stray or missing continuation byte, an overlong form, an
/// encoded surrogate or a code point beyond U+10FFFF.
std::optional<std::u16string> utf16FromUtf8(std::string_view utf8);

/// nullopt for a surrogate without its other half.
std::optional<std::string> utf8FromUtf16(std::u16string_view utf16);

#ifdef _WIN32
/// The same, for the system's wchar_t, which is UTF-16 there.
std::optional<std::wstring> wideFromUtf8(std::string_view utf8);
std::optional<std::string> utf8FromWide(std::wstring_view wide);
#endif

} // namespace vellaro
