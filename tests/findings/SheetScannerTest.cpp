// SPDX-License-Identifier: MIT
#include "SheetScanner.h"
#include "MemorySource.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vellaro {
namespace {

/// Every read of @p bytes, as the findings pass makes them, served @p chunk at a time.
std::vector<std::string> scannerReads(const std::string& bytes, std::size_t chunk)
{
    MemorySource source(bytes, chunk);
    SheetScanner scanner(source);
    PlacedRead read;
    std::vector<std::string> reads;
    while (scanner.next(read) == SheetScanner::Result::Line)
        reads.emplace_back(read.line.text.data(), read.line.length);
    return reads;
}

// The findings speak of the job's reads only if both cut a sheet the same way:
// on carriage returns, byte 26, line feeds and the 255-character limit,
// wherever they fall against the read buffers.
TEST(SheetScanner, CutsEverySheetIntoTheJobsReads)
{
    std::vector<std::string> sheets = {
        "",
        "h\n1\t2\n",
        "h\r\n1\r\n\r\n2",
        "a\rb\r\r\nc",
        std::string(255, 'x') + "\n" + std::string(256, 'y') + "\r\n" + std::string(510, 'z'),
        std::string(254, 'x') + "\r\n" + std::string(300, '\r') + "q",
        "h\n1\x1a"
        "2\n3",
    };
    std::mt19937 random(20261218);
    const char alphabet[] = {'1', '\t', '\n', '\r', '\x1a', '*', ' ', '\0', 'a'};
    for (int i = 0; i < 300; ++i) {
        std::string sheet;
        const int length = static_cast<int>(random() % 2000);
        const int weightOfLetters = static_cast<int>(random() % 200) + 1;
        for (int k = 0; k < length; ++k) {
            const unsigned pick = random() % (weightOfLetters + sizeof alphabet);
            sheet += pick < sizeof alphabet ? alphabet[pick] : '7';
        }
        sheets.push_back(sheet);
    }
    // Chunks of one byte put a refill between a carriage return and its line feed.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{256}, sizeof(std::size_t) << 20}) {
        for (const std::string& sheet : sheets) {
            EXPECT_EQ(scannerReads(sheet, chunk), test::jobReadsOf(sheet, chunk))
                << "sheet of " << sheet.size() << " bytes, chunks of " << chunk;
        }
    }
}

} // namespace
} // namespace vellaro
