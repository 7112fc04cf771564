// SPDX-License-Identifier: MIT
// The job's line reads and field parsing on any bytes; the findings' own
// reader must cut the sheet into exactly the same reads.

#include "FuzzCheck.h"
#include "MemorySource.h"
#include "SheetReader.h"
#include "SheetScanner.h"

#include "DebugTrace.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vellaro;
    const std::string_view sheet(reinterpret_cast<const char*>(bytes), size);
    MemorySource jobSource(sheet);
    MemorySource scanSource(sheet);
    LineReader reader(jobSource);
    SheetScanner scanner(scanSource);
    DebugTrace noTrace;
    StepTable data{};
    LineBuffer line;
    PlacedRead placed;
    int reads = 0;
    for (;;) {
        const LineReader::Result result = reader.readLine(line);
        const SheetScanner::Result scanned = scanner.next(placed);
        FUZZ_CHECK((result == LineReader::Result::Line) == (scanned == SheetScanner::Result::Line));
        if (result != LineReader::Result::Line)
            break;
        FUZZ_CHECK(line.length > 0 && line.length < LineBuffer::kCapacity);
        FUZZ_CHECK(placed.line.length == line.length);
        FUZZ_CHECK(std::memcmp(placed.line.text.data(), line.text.data(), line.length) == 0);
        parseDataLine(line.text.data(), reads + 2, reads % kSteps, data, noTrace);
        ++reads;
    }
    // Both passes of the job see the same reads.
    FUZZ_CHECK(reader.rewind());
    int again = 0;
    while (reader.readLine(line) == LineReader::Result::Line)
        ++again;
    FUZZ_CHECK(again == reads);
    return 0;
}
