// Decoding any image: the sheet converts back into it, except the bytes no
// sheet gives, each reported and replaced by a byte one bit away.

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
    for (const UnproducibleCell& cell : decoded.unproducible) {
        FUZZ_CHECK(cible(cell.page, cell.step) == cell.address);
        FUZZ_CHECK(image[static_cast<std::size_t>(cell.address)] == cell.byte);
        FUZZ_CHECK(std::popcount(static_cast<unsigned>(cell.byte ^ cell.written)) == 1);
        expected[static_cast<std::size_t>(cell.address)] = cell.written;
    }
    MemorySource sheet(decoded.text);
    FUZZ_CHECK(imageOfSheet(sheet) == expected);
    return 0;
}
