// The headless converter as a user runs it: arguments, exit status, messages, files.

#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vellaro::test {
namespace {

Outcome convert(const fs::path& folder, const std::string& arguments)
{
    return runConverter(folder, arguments);
}

TEST(Converter, ConvertsEachSheetAsTheWindowsJobDoes)
{
    TempDir dir;
    fs::create_directory(dir / "work");
    for (const char* sheet : {"fields.txt", "lines300.txt"})
        fs::copy_file(dataDir() / "sheets" / sheet, dir / sheet);

    const Outcome run = convert(dir / "work", "../fields.txt ../lines300.txt");
    EXPECT_EQ(run.status, 0); // findings are only reported
    EXPECT_EQ(run.output.rfind("../fields.txt:2:4: warning: ", 0), 0u) << run.output;
    EXPECT_EQ(readBytes(dir / "fields.BIN"), readBytes(dataDir() / "expected" / "fields.txt.BIN"));
    EXPECT_EQ(readBytes(dir / "lines300.BIN"),
              readBytes(dataDir() / "expected" / "lines300.txt.BIN"));
    // debug.txt lands in the current directory and holds the last job's trace
    EXPECT_EQ(readBytes(dir / "work" / "debug.txt"),
              readBytes(dataDir() / "expected" / "lines300.txt.debug.txt"));
}

TEST(Converter, FailureIsReportedAndTheOthersStillConvert)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "my.seq.txt", dir / "my.seq.txt");
    const Outcome run = convert(dir.path(), "absent.txt my.seq.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "vellaro-convert: Impossible d'ouvrir le fichier absent.txt\n");
    EXPECT_EQ(readBytes(dir / "my.seq.BIN"), readBytes(dataDir() / "expected" / "my.seq.txt.BIN"));
}

TEST(Converter, UsageAndInformation)
{
    TempDir dir;
    const struct {
        const char* arguments;
        int status;
        const char* outputStart;
    } cases[] = {
        {"", 2, "vellaro-convert: no sheet given\nUsage: vellaro-convert"},
        {"--bogus seq.txt", 2, "vellaro-convert: unknown option '--bogus'"},
        {"--help", 0, "Usage: vellaro-convert"},
        {"--version", 0, "vellaro-convert "},
        {"-- --help", 1, "vellaro-convert: Impossible d'ouvrir le fichier --help"},
    };
    for (const auto& c : cases) {
        const Outcome run = convert(dir.path(), c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output.rfind(c.outputStart, 0), 0u) << c.arguments << ": " << run.output;
    }
}

} // namespace
} // namespace vellaro::test
