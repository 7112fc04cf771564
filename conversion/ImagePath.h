#pragma once
/// @file
/// The image's file name, derived from the sheet's.

#include <string>

namespace vellaro {

/// The sheet path with the extension of its last component (from its last "."
/// on) replaced by ".BIN"; a last component without "." gets ".BIN" appended.
std::string imagePathFor(const std::string& sheetPath);

} // namespace vellaro
