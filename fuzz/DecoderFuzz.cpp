// SPDX-License-Identifier: MIT
// Decoding any bytes. One page's steps: the nearest cells give those bytes
// except where they differ by exactly the bits told, and are never farther
// than the plain numbers, which miss only the hold markers. One input in
// 32, as a whole image: its sheet converts back into it except the cells
// reported, whose bits add up to the distance told.

#include "FuzzCheck.h"
#include "ImageBuilder.h"
#include "ImageDecoder.h"
#include "MemorySource.h"
#include "SheetImage.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

namespace {

using namespace vellaro;

int bytesAtOrAboveHoldBit(std::span<const std::uint8_t> bytes)
{
    return static_cast<int>(
        std::count_if(bytes.begin(), bytes.end(), [](auto byte) { return byte >= 0x80; }));
}

struct Distance {
    int bits = 0;
    int cells = 0;
    bool operator<(const Distance& other) const
    {
        return bits != other.bits ? bits < other.bits : cells < other.cells;
    }
};

/// How far the bytes @p cells write are from @p bytes, by the image's own rule.
Distance distance(std::span<const std::uint8_t> cells, std::span<const std::uint8_t> bytes)
{
    StepTable data{};
    std::copy(cells.begin(), cells.end(), data[0].begin());
    Distance apart;
    for (std::size_t step = 0; step < bytes.size(); ++step) {
        const int bits = std::popcount(
            static_cast<unsigned>(EncodeStep(data, 0, static_cast<int>(step)) ^ bytes[step]));
        apart.bits += bits;
        apart.cells += bits > 0;
    }
    return apart;
}

void checkPage(std::span<const std::uint8_t> bytes)
{
    const PageDecoding decoding = nearestPage(bytes);
    FUZZ_CHECK(decoding.cells.size() == bytes.size());
    for (const std::uint8_t cell : decoding.cells)
        FUZZ_CHECK(cell < 0x80 || cell == kHoldMarker);
    const Distance told{decoding.differingBits, decoding.differingCells};
    const Distance found = distance(decoding.cells, bytes);
    FUZZ_CHECK(found.bits == told.bits && found.cells == told.cells);
    FUZZ_CHECK(told.bits <= bytesAtOrAboveHoldBit(bytes));
    // Short enough to try every sheet: none is nearer.
    if (bytes.size() > 2)
        return;
    std::vector<std::uint8_t> cells(bytes.size());
    const int combinations = bytes.size() == 2 ? 129 * 129 : bytes.size() == 1 ? 129 : 1;
    for (int combination = 0; combination < combinations; ++combination) {
        for (std::size_t step = 0, rest = combination; step < cells.size(); ++step, rest /= 129)
            cells[step] = rest % 129 == 128 ? kHoldMarker : static_cast<std::uint8_t>(rest % 129);
        FUZZ_CHECK(!(distance(cells, bytes) < told));
    }
}

void checkImage(const Image& image)
{
    const DecodedSheet decoded = decodeImage(image);
    Image expected = image;
    int bits = 0;
    for (const UnproducibleCell& cell : decoded.unproducible) {
        FUZZ_CHECK(cible(cell.page, cell.step) == cell.address);
        FUZZ_CHECK(image[static_cast<std::size_t>(cell.address)] == cell.byte);
        bits += std::popcount(static_cast<unsigned>(cell.byte ^ cell.written));
        expected[static_cast<std::size_t>(cell.address)] = cell.written;
    }
    FUZZ_CHECK(bits == decoded.differingBits);
    FUZZ_CHECK(static_cast<int>(decoded.unproducible.size()) == decoded.differingCells);
    FUZZ_CHECK(decoded.differingBits <= bytesAtOrAboveHoldBit(image));
    MemorySource sheet(decoded.text);
    FUZZ_CHECK(imageOfSheet(sheet) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    checkPage({bytes, std::min<std::size_t>(size, kSteps)});
    // A whole image costs sixteen pages and a sheet read: one input in 32.
    if (!fuzz::oneInputIn(32, bytes, size))
        return 0;
    Image image{};
    std::copy_n(bytes, std::min(size, image.size()), image.begin());
    checkImage(image);
    return 0;
}
