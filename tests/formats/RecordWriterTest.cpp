// SPDX-License-Identifier: MIT
#include "RecordWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellaro {
namespace {

// Records whose checksums are worked out by hand, among them sums whose low
// byte is 0x00 and 0xFF, where the two rules part.
TEST(RecordWriter, HexDigitsAndChecksumOfEachForm)
{
    struct Case {
        const char* start;
        std::vector<std::uint8_t> bytes;
        Checksum checksum;
        const char* record;
    };
    const Case cases[] = {
        {":",
         {0x0B, 0x00, 0x10, 0x00, 'a', 'd', 'd', 'r', 'e', 's', 's', ' ', 'g', 'a', 'p'},
         Checksum::TwosComplement,
         ":0B0010006164647265737320676170A7\r\n"},
        {":", {0x00, 0x00, 0x00, 0x01}, Checksum::TwosComplement, ":00000001FF\r\n"},
        {":", {0x01, 0x00, 0x00, 0x00, 0xFF}, Checksum::TwosComplement, ":01000000FF00\r\n"},
        {"S9", {0x03, 0x00, 0x00}, Checksum::OnesComplement, "S9030000FC\r\n"},
        {"S1", {0x04, 0x00, 0x00, 0xFB}, Checksum::OnesComplement, "S1040000FB00\r\n"},
        {"S1", {0x04, 0x12, 0x34, 0xAB}, Checksum::OnesComplement, "S1041234AB0A\r\n"},
    };
    for (const Case& c : cases) {
        std::string out = "kept\r\n";
        appendRecord(out, c.start, {}, c.bytes.data(), c.bytes.size(), c.checksum);
        EXPECT_EQ(out, std::string("kept\r\n") + c.record) << c.record;
    }
    // The head's bytes come first and count in the sum.
    std::string out;
    const std::uint8_t data[] = {0xAB};
    appendRecord(out, "S1", {0x04, 0x12, 0x34}, data, 1, Checksum::OnesComplement);
    EXPECT_EQ(out, "S1041234AB0A\r\n");
}

} // namespace
} // namespace vellaro
