// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// From an image back to the sheet nearest to it.

#include "StepTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vellaro {

/// A byte the decoded sheet does not give, and the byte it gives instead.
struct UnproducibleCell {
    int page = 0;
    int step = 0;
    int address = 0;
    std::uint8_t byte = 0;
    std::uint8_t written = 0;
};

/// The nearest cells for one page's bytes, in step order.
struct PageDecoding {
    /// Raw cells (255 is a hold), one per byte.
    std::vector<std::uint8_t> cells;
    /// Bits and bytes by which the cells' bytes differ from the page's bytes.
    int differingBits = 0;
    int differingCells = 0;
};

/// The cells whose bytes differ from @p bytes by the fewest bits, and among
/// those by the fewest cells; numbers only 0 to 127, holds as 255. Exact: a
/// cell's byte depends on its own raw value and the raw value before it only,
/// so one pass over the raw values per step finds the optimum.
PageDecoding nearestPage(std::span<const std::uint8_t> bytes);

struct DecodedSheet {
    /// The default header naming the pages, then 256 rows of 16 fields (see sheetText).
    std::string text;
    /// The cells that text holds, as the sheet reader reads them back.
    StepTable cells{};
    /// In sheet order; empty when the sheet converts back into the image exactly.
    std::vector<UnproducibleCell> unproducible;
    /// How far the sheet's image is from the decoded one, over the whole image.
    int differingBits = 0;
    int differingCells = 0;
};

/// The sheet nearest to @p dataprog (see nearestPage), page by page.
DecodedSheet decodeImage(const Image& dataprog);

} // namespace vellaro
