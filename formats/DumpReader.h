#pragma once
/// @file
/// Reads a dump whatever its form, telling the forms apart by content.

#include "Dump.h"

#include <string>

namespace vellaro {

class ByteSource;

/// Intel HEX when the first line is a ":" record, S-records when it is an "S"
/// record, a binary dump otherwise.
DumpFormat detectDumpFormat(ByteSource& source);

/// Reads @p source in the form its content shows; @p source is read from its start.
DumpResult readDump(ByteSource& source);

/// Opens @p path and reads it as readDump() does.
DumpResult readDumpFile(const std::string& path);

/// A binary dump: at least 4096 bytes, the first 4096 taken.
DumpResult readBinaryDump(ByteSource& source);

} // namespace vellaro
