// SPDX-License-Identifier: MIT
#include "SheetReader.h"
#include "MemorySource.h"
#include "TestSupport.h"
#include "DebugTrace.h"
#include "platform/FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vellaro {
namespace {

using namespace std::string_literals;

// Each entry of reads is the text of one read, with its line feed if it has one. The strings carry
// their length, so a NUL byte can be part of a case.
struct ReadCase {
    const char* what;
    std::string sheet;
    std::vector<std::string> reads;
};

TEST(LineReader, TextRulesAndCuts)
{
    // A read holds at most 255 characters, and carriage returns are dropped before counting. 300
    // characters give a read of 255, then one of 45 with the line feed; exactly 255 leave the line
    // feed to a read of its own.
    const std::string long300(300, 'x');
    const ReadCase cases[] = {
        {"CR LF reads as LF", "a\r\nb\r\n", {"a\n", "b\n"}},
        {"lone CR vanishes", "a\rb\nc", {"ab\n", "c"}},
        {"CR anywhere is dropped", "\r\r1\r\t\r2\r\n", {"1\t2\n"}},
        {"no final line feed", "h\n1\t2", {"h\n", "1\t2"}},
        {"byte 26 ends the data",
         "h\n1\x1a"
         "2\n3\n",
         {"h\n", "1"}},
        {"byte 26 at a line start",
         "h\n\x1a"
         "2\n",
         {"h\n"}},
        {"empty sheet", "", {}},
        {"only a line feed", "\n", {"\n"}},
        {"300 characters in two reads",
         long300 + "\n",
         {std::string(255, 'x'), std::string(45, 'x') + "\n"}},
        {"255 characters then the line feed alone",
         std::string(255, 'y') + "\nz",
         {std::string(255, 'y'), "\n", "z"}},
        {"CRs do not count towards 255",
         std::string(255, 'w') + "\r\r\n",
         {std::string(255, 'w'), "\n"}},
        {"NUL bytes are part of a read", "a\0b\nc"s, {"a\0b\n"s, "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::jobReadsOf(c.sheet), c.reads) << c.what;
}

TEST(LineReader, RewindMakesEverythingReadableAgain)
{
    // The literal is split because a hex escape takes every hex digit that follows, and the 2
    // would become part of it. Byte 26 ends the first pass early, so rewind() has to undo that end
    // as well.
    MemorySource source("h\n1\x1a"
                               "2\n");
    LineReader reader(source);
    LineBuffer line;
    while (reader.readLine(line) == LineReader::Result::Line) {
    }
    ASSERT_TRUE(reader.rewind());
    ASSERT_EQ(reader.readLine(line), LineReader::Result::Line);
    EXPECT_STREQ(line.text.data(), "h\n");
}

TEST(LineReader, ReadErrorIsNotEndOfFile)
{
    MemorySource source("header\n1\t2\n3\t4\n", 4, 9);
    LineReader reader(source);
    LineBuffer line;
    EXPECT_EQ(reader.readLine(line), LineReader::Result::Line);
    // The line cut off by the failure is not handed over as a Line, nor does it pass for the end
    // of the sheet.
    EXPECT_EQ(reader.readLine(line), LineReader::Result::Error);
}

TEST(FieldValue, Table)
{
    // A star counts only as the very first character. Otherwise blanks are skipped, one sign is
    // taken and digits are read up to the first other character, modulo 256: 300 gives 44, and
    // -257 gives -1, which is 255.
    const std::pair<const char*, int> cases[] = {
        {"*7", 255},
        {" *", 0},
        {"-1", 255},
        {"256", 0},
        {"300", 44},
        {"+5", 5},
        {"5x", 5},
        {"abc", 0},
        {"255", 255},
        {"128", 128},
        {"", 0},
        {"\n", 0},
        {"\t\v\f 9", 9},
        {"-", 0},
        {"+", 0},
        {"- 5", 0},
        {"--5", 0},
        {"-256", 0},
        {"-257", 255},
        {"007", 7},
        {"99999999999999999999999", 255}, // 10^23 - 1, far beyond 64 bits
        {"18446744073709551617", 1},      // 2^64 + 1
        {"-18446744073709551617", 255},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(fieldValue(text), value) << '"' << text << '"';
}

struct LineCase {
    const char* what;
    std::string text;
    std::vector<int> row; // expected pages 0.. of the row; later pages stay 0
};

TEST(ParseDataLine, FieldsAndCursorRule)
{
    // Reading a number skips tabs as blanks. In "1\t\t3" the empty second field therefore runs on
    // to the 3, and the third field reads the same 3 again.
    const LineCase cases[] = {
        {"example line", "12\t*\t3\n", {12, 255, 3}},
        {"empty field takes the next number", "1\t\t3\n", {1, 3, 3}},
        {"leading empty field before a star", "\t*\t4\n", {0, 255, 4}},
        {"tab before the line feed stores 0", "5\t\n", {5, 0}},
        {"tab and spaces then a tab", "1\t  \t8", {1, 8, 8}},
        {"20 fields: only 16",
         "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"text after an embedded NUL is invisible", "7\0\t9\n"s, {7}},
    };
    for (const auto& c : cases) {
        StepTable data{};
        data[15][4] = 99; // a cell the line has no field for keeps its value
        DebugTrace noTrace;
        // Passing a C string ends the text at the first NUL, which is what the last case relies
        // on. The values land in column 4 of the table.
        parseDataLine(c.text.c_str(), 6, 4, data, noTrace);
        std::vector<int> row;
        for (std::size_t page = 0; page < c.row.size(); ++page)
            row.push_back(data[page][4]);
        EXPECT_EQ(row, c.row) << c.what;
        // With 16 fields this loop does not run, as the 99 has been overwritten by 16.
        for (std::size_t page = c.row.size(); page < kPages; ++page)
            EXPECT_EQ(data[page][4], page == 15 ? 99 : 0) << c.what << ", page " << page;
        for (int other = 0; other < kSteps; ++other) {
            if (other != 4) {
                ASSERT_EQ(data[0][other], 0) << c.what;
            }
        }
    }
}

} // namespace
} // namespace vellaro
