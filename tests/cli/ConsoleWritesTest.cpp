// SPDX-License-Identifier: MIT
// What a conversion tells on the console: its lines in a few writes, and a
// trace it went on without.

#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace vellaro::test {
namespace {

/// 256 rows that each give two findings: more than the list keeps.
std::string sheetWithManyFindings()
{
    std::string text = "h\r\n";
    for (int row = 0; row < 256; ++row)
        text += "x\t300\r\n";
    return text;
}

TEST(Console, ARunsLinesGoOutInAFewWrites)
{
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing";
    TempDir dir;
    writeBytes(dir / "seq.txt", sheetWithManyFindings());
    writeBytes(dir / "two.txt", sheetWithManyFindings());
    const fs::path log = dir / "writes.log";
    const Outcome run = runConverter(dir.path(), "seq.txt two.txt", "2>/dev/null");
    ASSERT_EQ(run.status, 0);
    // The leak checker cannot work under a tracer; only the writes are counted here.
    const std::string command = "cd '" + dir.path().string() +
                                "' && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq "
                                "-e trace=write -o '" +
                                log.string() +
                                "' '" VELLARO_CONVERT "' seq.txt two.txt 2>/dev/null";
    const int traced = std::system(command.c_str());
    if (traced != 0)
        GTEST_SKIP() << "strace cannot trace here (status " << traced << ")";
    std::istringstream lines(readBytes(log));
    int writes = 0;
    for (std::string line; std::getline(lines, line);)
        writes += line.find("write(2,") != std::string::npos;
    // Two sheets of 301 lines each: one write a sheet, give or take a buffer's end.
    EXPECT_GE(writes, 1);
    EXPECT_LE(writes, 6);

    const Outcome told = runConverter(dir.path(), "seq.txt two.txt", "2>&1 >/dev/null");
    EXPECT_EQ(std::count(told.output.begin(), told.output.end(), '\n'), 2 * 301) << told.output;
}

TEST(Console, ATraceThatCannotBeCreatedIsNotedAndTheConversionGoesOn)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\n1\t2\r\n");
    fs::create_directory(dir / "debug.txt");
    const Outcome run = runConverter(dir.path(), "seq.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.output,
        "vellaro-convert: debug.txt: note: impossible de créer la trace (c'est un dossier) ; la "
        "conversion continue "
        "sans elle\n");
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
    EXPECT_TRUE(fs::is_directory(dir / "debug.txt"));
}

} // namespace
} // namespace vellaro::test
