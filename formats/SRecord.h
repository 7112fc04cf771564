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

/// Reads S1, S2 and S3 data records, checks every checksum and the S5 or S6
/// record count when present. Reading stops at an S7, S8 or S9 record; many
/// tools leave it out, so the end of the file serves too.
DumpResult readSRecord(ByteSource& source);

} // namespace vellaro
