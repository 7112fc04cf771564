// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What the user is told about a failure nobody expected.

#include <exception>
#include <string>

namespace vellaro {

/// The message of @p failure: messages::kOutOfMemory for memory running out,
/// messages::kOutOfResources for a thread the system cannot start, what any
/// other std::exception says, or messages::kUnknownError when it says
/// nothing or is no std::exception.
std::string failureMessage(std::exception_ptr failure);

} // namespace vellaro
