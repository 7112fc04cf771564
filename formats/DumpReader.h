// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Reads a dump whatever its form: told by its name's extension, then by its
/// content, or as the user forces it.

#include "Dump.h"
#include "FileFormats.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellaro {

class ByteSource;

/// The form the first 64 KiB of @p source show: a NUL or a control other
/// than a tab or a line end makes it binary; else a text whose first record
/// line starts with ":" is Intel HEX, with "S" and a digit S-records, anything
/// else binary. With @p textOnly, never binary: ":" or "S" starting the first record
/// decides. nullopt on a read error.
std::optional<DumpFormat> detectDumpFormat(ByteSource& source, bool textOnly = false);

/// Reads @p source, from its start, in the form @p choice asks; Guess takes
/// the form @p path's name gives, else the one its content shows.
DumpResult readDump(ByteSource& source, DumpFormatChoice choice = DumpFormatChoice::Guess,
                    std::string_view path = {});

/// Opens @p path and reads it as readDump() does.
DumpResult readDumpFile(const std::string& path, DumpFormatChoice choice = DumpFormatChoice::Guess);

/// A binary dump: at least 4096 bytes, the first 4096 taken.
DumpResult readBinaryDump(ByteSource& source);

} // namespace vellaro
