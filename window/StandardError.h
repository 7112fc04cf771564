// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The text of the application's standard error box.

#include <exception>
#include <string>

namespace vellaro {

/// @p message as the standard error box shows it: followed by "." when its
/// last character sorts after "." (UTF-8; any non-ASCII character does).
std::string standardErrorText(const std::string& message);

/// The box's text for a failure that escaped a command: its message (see
/// failureMessage) with the full stop above.
std::string standardErrorText(std::exception_ptr failure);

} // namespace vellaro
