// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A long text, a path most often, cut in its middle to fit a width: its
/// start (the drive, the first folders) and its end (the file's name) stay.

#include <functional>
#include <string>

namespace vellaro {

/// @p text (UTF-8) as it is when @p measure finds it no wider than
/// @p maxWidth; else as much of its start and of its end as fits around "…",
/// never cutting a character in two.
std::string cutInTheMiddle(const std::string& text, double maxWidth,
                           const std::function<double(const std::string&)>& measure);

} // namespace vellaro
