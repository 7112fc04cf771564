// The headless converter as a user runs it: arguments, exit status, messages, files.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace vellaro::test {
namespace {

struct Outcome {
    int status;
    std::string output; // standard output and standard error together
};

/// Runs the converter in @p folder with @p arguments (already quoted for the shell).
Outcome convert(const fs::path& folder, const std::string& arguments)
{
    const std::string command =
        "cd '" + folder.string() + "' && '" VELLARO_CONVERT "' " + arguments + " 2>&1 </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(Converter, ConvertsEachSheetAsTheWindowsJobDoes)
{
    TempDir dir;
    fs::create_directory(dir / "work");
    for (const char* sheet : {"fields.txt", "lines300.txt"})
        fs::copy_file(dataDir() / "sheets" / sheet, dir / sheet);

    const Outcome run = convert(dir / "work", "../fields.txt ../lines300.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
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
        {"", 2, "Usage: vellaro-convert"},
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
