// SPDX-License-Identifier: MIT
// Decoding any image: the sheet converts back into it, except the cells
// reported, whose bits add up to the distance told; and it is never farther
// than the sheet of plain numbers, which misses only the hold markers.

#include "FuzzCheck.h"
#include "ImageBuilder.h"
#include "ImageDecoder.h"
#include "MemorySource.h"
#include "SheetImage.h"

#include <algorithm>
#include <bit>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vellaro;
    Image image{};
    std::copy_n(bytes, std::min(size, image.size()), image.begin());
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
    FUZZ_CHECK(decoded.differingBits <= std::count_if(image.begin(), image.end(), [](auto byte) {
                   return byte >= 0x80;
               }));
    MemorySource sheet(decoded.text);
    FUZZ_CHECK(imageOfSheet(sheet) == expected);
    return 0;
}
