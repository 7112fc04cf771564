#pragma once
/// @file
/// From an image back to a sheet that converts into it.

#include "StepTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vellaro {

/// A byte that no sheet gives, and the byte the decoded sheet gives instead.
struct UnproducibleCell {
    int page = 0;
    int step = 0;
    int address = 0;
    std::uint8_t byte = 0;
    std::uint8_t written = 0;
};

struct DecodedSheet {
    /// A header naming the pages, then 256 rows of 16 fields, CR LF line ends.
    std::string text;
    /// In sheet order; empty when the sheet converts back into the image exactly.
    std::vector<UnproducibleCell> unproducible;
};

/// Plain bytes (0 to 127) become numbers and held steps "*". A byte with bit 7
/// set that is not the hold of the cell before it becomes the nearest cell: "*"
/// when its byte is one bit away, the number of its seven signal bits otherwise.
DecodedSheet decodeImage(const Image& dataprog);

} // namespace vellaro
