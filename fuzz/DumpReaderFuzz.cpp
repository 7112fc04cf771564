// SPDX-License-Identifier: MIT
// The dump readers on any bytes: a clear refusal or an image, and an image we
// write in either text form reads back as the same bytes.

#include "DumpReader.h"
#include "FuzzCheck.h"
#include "IntelHex.h"
#include "MemorySource.h"
#include "SRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vellaro;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    // Each form forced in turn reads the same bytes without fault.
    for (const DumpFormatChoice forced : {DumpFormatChoice::Binary, DumpFormatChoice::IntelHex,
                                          DumpFormatChoice::SRecord, DumpFormatChoice::Text}) {
        MemorySource source(text);
        const DumpResult result = readDump(source, forced);
        FUZZ_CHECK(result.dump.has_value() == result.error.empty());
    }
    MemorySource source(text);
    const DumpResult result = readDump(source);
    FUZZ_CHECK(result.dump.has_value() == result.error.empty());
    if (!result.dump)
        return 0;
    FUZZ_CHECK(result.dump->extent >= kImageSize);

    const std::string hex = intelHexText(result.dump->bytes);
    MemorySource hexSource(hex);
    const DumpResult hexBack = readIntelHex(hexSource);
    FUZZ_CHECK(hexBack.dump && hexBack.dump->bytes == result.dump->bytes);

    const std::string srec = sRecordText(result.dump->bytes, "fuzz");
    MemorySource srecSource(srec);
    const DumpResult srecBack = readSRecord(srecSource);
    FUZZ_CHECK(srecBack.dump && srecBack.dump->bytes == result.dump->bytes);
    return 0;
}
