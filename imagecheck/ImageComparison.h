// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A chip read back, compared with the image its sheet gives, cell by cell.

#include "StepTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vellaro {

struct CellDifference {
    int page = 0;
    int step = 0;
    int address = 0;
    std::uint8_t expected = 0;
    std::uint8_t found = 0;
};

/// Every cell whose byte differs, in sheet order (page by page, step by step).
std::vector<CellDifference> compareImages(const Image& expected, const Image& found);

/// "page P step S address 0xAAAA: expected 0xEE, found 0xFF; differing bits: …",
/// naming the signal bits (0 to 6) and the hold marker (bit 7) that differ.
std::string describeDifference(const CellDifference& difference);

} // namespace vellaro
