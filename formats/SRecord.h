// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Motorola S-records, the other text form programmers load and save.

#include "Dump.h"

#include <string>

namespace vellaro {

class ByteSource;

/// A header record holding @p header (cut to 64 bytes), the image from
/// address 0 as S1 records of 16 bytes, and the S9 end record; CR LF line ends.
std::string sRecordText(const Image& dataprog, const std::string& header);

/// Reads S1, S2 and S3 data records, checks every checksum, record length
/// and the S5 or S6 record count when present. Lines that do not start with
/// "S" are passed over with a note. An S7, S8 or S9 record ends the data, yet
/// records after it are read as programmer tools read them, with a note; a
/// file without one is read, with the note a truncated file deserves.
DumpResult readSRecord(ByteSource& source);

} // namespace vellaro
