// The whole conversion in memory on any bytes: the same sheet always gives the
// same image, and decoding that image gives a sheet that converts back into it.

#include "FuzzCheck.h"
#include "ImageDecoder.h"
#include "MemorySource.h"
#include "SheetImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vellaro;
    const std::string_view sheet(reinterpret_cast<const char*>(bytes), size);
    MemorySource first(sheet);
    MemorySource second(sheet);
    const std::optional<Image> image = imageOfSheet(first);
    FUZZ_CHECK(image.has_value());
    FUZZ_CHECK(imageOfSheet(second) == image);

    const DecodedSheet decoded = decodeImage(*image);
    FUZZ_CHECK(decoded.unproducible.empty()); // every sheet's image has a sheet
    MemorySource decodedSource(decoded.text);
    FUZZ_CHECK(imageOfSheet(decodedSource) == image);
    return 0;
}
