// SPDX-License-Identifier: MIT
#include "CellAddress.h"

#include "ImageBuilder.h"

#include <array>

namespace vellaro {
namespace {

// Runs `cible` over the whole sheet once and files each cell under its address, so that cellAt
// answers by a plain lookup.
std::array<Cell, kImageSize> inverseTable()
{
    std::array<Cell, kImageSize> cells{};
    for (int page = 0; page < kPages; ++page) {
        for (int step = 0; step < kSteps; ++step)
            cells[static_cast<std::size_t>(cible(page, step))] = {page, step};
    }
    return cells;
}

} // namespace

Cell cellAt(int address)
{
    static const std::array<Cell, kImageSize> cells = inverseTable();
    // The remainder keeps the index inside the table: 4096 gives address 0's cell.
    return cells[static_cast<std::size_t>(address) % kImageSize];
}

} // namespace vellaro
