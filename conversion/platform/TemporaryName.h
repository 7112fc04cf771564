// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The names a replacement file takes beside its target while it is written.

#include <string>
#include <string_view>

namespace vellaro {

/// The start shared by every temporary name of the target named @p targetName
/// and by no other target's: "." then "vellaro-" then 16 hexadecimal digits
/// drawn from the name, then "-". Short whatever the target's length, so any
/// name the folder accepts can be replaced, and fixed for a target, so the next
/// replacement of it can find a file a dead process left behind.
std::string temporaryNamePrefix(std::string_view targetName);

/// A full temporary name: the prefix, then 16 hexadecimal digits of @p unique.
std::string temporaryName(std::string_view targetName, unsigned long long unique);

/// Whether @p name is one that temporaryName() gives for @p targetName.
bool isTemporaryNameOf(std::string_view name, std::string_view targetName);

/// A random number to make a temporary name unique; the rare name already
/// taken is met by drawing another.
unsigned long long uniqueTemporaryNumber();

} // namespace vellaro
