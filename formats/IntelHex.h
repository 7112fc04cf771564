// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Intel HEX, the text form most EPROM programmers load and save.

#include "Dump.h"

#include <string>

namespace vellaro {

class ByteSource;

/// The image from address 0 as 16-byte data records and the end-of-file
/// record, with CR LF line ends.
std::string intelHexText(const Image& dataprog);

/// Reads data (00), end-of-file (01) and the segment and linear address
/// records (02, 04); start addresses (03, 05) are checked and passed over.
/// Every checksum and record length is checked; lines that are not records are
/// passed over with a note, and so is what follows the end-of-file record. A
/// file without one is read, with a note.
DumpResult readIntelHex(ByteSource& source);

} // namespace vellaro
