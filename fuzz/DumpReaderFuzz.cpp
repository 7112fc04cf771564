// SPDX-License-Identifier: MIT
// The dump readers on any bytes: a clear refusal or an image, and an image we
// write in any form reads back as the same bytes.

#include "DumpReader.h"
#include "FileFormats.h"
#include "FuzzCheck.h"
#include "MemorySource.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vellaro;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    // Read as its content tells, then forced into one form, a different one
    // from input to input.
    MemorySource source(text);
    const DumpResult result = readDump(source);
    FUZZ_CHECK(result.dump.has_value() == result.error.empty());
    constexpr DumpFormatChoice kForced[] = {DumpFormatChoice::Binary, DumpFormatChoice::IntelHex,
                                            DumpFormatChoice::SRecord, DumpFormatChoice::Text};
    MemorySource again(text);
    const DumpResult forced = readDump(again, kForced[size % std::size(kForced)]);
    FUZZ_CHECK(forced.dump.has_value() == forced.error.empty());
    if (!result.dump)
        return 0;
    FUZZ_CHECK(result.dump->extent >= kImageSize);

    // Every form of the table writes a file its reader takes back as the same
    // bytes: one input in sixteen, since it reads an image thrice.
    if (!fuzz::oneInputIn(16, bytes, size))
        return 0;
    for (const FileFormat& format : fileFormats()) {
        const std::string written = format.write(result.dump->bytes, "fuzz");
        MemorySource back(written);
        const DumpResult read = format.read(back);
        FUZZ_CHECK(read.dump && read.dump->bytes == result.dump->bytes);
    }
    return 0;
}
