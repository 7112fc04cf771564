// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Texts that must fit the screen: tooltips and message boxes, which wrap at
/// spaces only, so a long path would push them past the screen's edge.

#include <cstddef>
#include <string>
#include <string_view>

namespace vellaro {

/// For a box, which wraps its text at spaces: @p text (UTF-8) with each run
/// of characters without a space longer than @p most characters (a path, a
/// name) cut in its middle, its start and its end kept around "…", so that a
/// path keeps its folder's start and its name.
std::string cutLongWords(std::string_view text, std::size_t most);

/// For a tooltip, which does not wrap: each line of @p text longer than
/// @p most characters made to fit by cutting its longest word in its middle.
std::string cutLongLines(std::string_view text, std::size_t most);

} // namespace vellaro
