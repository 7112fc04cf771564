#pragma once
/// @file
/// Writing a small file so that it is complete or untouched.

#include <string>
#include <string_view>

namespace vellaro {

/// Replaces @p path with @p bytes in one step; false when it could not, in
/// which case the file at @p path is as it was.
bool writeWholeFile(const std::string& path, std::string_view bytes);

} // namespace vellaro
