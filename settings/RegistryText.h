#pragma once
/// @file
/// The registry's export text format ("Windows Registry Editor Version 5.00"),
/// so that a key kept in a file could be imported into the registry as it is.
///
///     Windows Registry Editor Version 5.00
///
///     [HKEY_CURRENT_USER\SOFTWARE\...\Config]
///     "Configuration"=hex:00,01,...,12,<backslash>
///       13,14,...
///
/// Data forms: "text" (String), dword:0000002a (Dword), hex:.. (Binary),
/// hex(N):.. (type N in hex, e.g. hex(2): for ExpandString), and - (value deleted).
/// @= names the key's default value. Lines starting with ";" are comments.

#include "Registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro::settings::registry {

inline constexpr const char* kExportHeader = "Windows Registry Editor Version 5.00";

/// The whole export text of one key @p keyName (with its hive, e.g.
/// "HKEY_CURRENT_USER\SOFTWARE\..."), with CR LF line ends. Hex data is wrapped
/// with "\" so that no line is longer than 80 characters.
std::string formatKeyText(std::string_view keyName, const std::vector<Value>& values);

/// The values of section @p keyName (compared without regard to case) in
/// @p text. Lines may end with CR LF or LF; a leading UTF-8 or UTF-16LE byte
/// order mark is understood. Other sections are checked but not returned.
/// std::nullopt when the text is malformed or has no such section.
std::optional<std::vector<Value>> parseKeyText(std::string_view text, std::string_view keyName);

/// UTF-8 text as a registry string: UTF-16LE with its terminator.
/// std::nullopt when @p text is not valid UTF-8.
std::optional<std::vector<std::uint8_t>> stringData(std::string_view text);

} // namespace vellaro::settings::registry
