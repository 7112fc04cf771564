// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The sheet's findings on the console, one a line, as compilers print warnings.

#include <cstdio>
#include <string>

namespace vellaro {
struct SheetFindings;
}

namespace vellaro::cli {

/// Prints every listed finding and, when the list was cut, how many more there are.
void printFindings(std::FILE* out, const std::string& sheetPath, const SheetFindings& findings);

} // namespace vellaro::cli
