#pragma once
/// @file
/// The text of the application's standard error box.

#include <string>

namespace vellaro {

/// @p message as the standard error box shows it: followed by "." when its
/// last character sorts after "." (UTF-8; any non-ASCII character does).
std::string standardErrorText(const std::string& message);

} // namespace vellaro
