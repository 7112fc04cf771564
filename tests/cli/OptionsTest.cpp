#include "Options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vellaro::cli {
namespace {

/// "mode files... +ihex +srec", or "error: …".
std::string summary(const std::vector<std::string>& arguments)
{
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.options)
        return "error: " + parsed.error;
    const char* const modes[] = {"convert", "check", "compare", "decode", "help", "version"};
    std::ostringstream out;
    out << modes[static_cast<int>(parsed.options->mode)];
    for (const std::string& file : parsed.options->files)
        out << " " << file;
    if (parsed.options->intelHex)
        out << " +ihex";
    if (parsed.options->sRecord)
        out << " +srec";
    return out.str();
}

TEST(Options, TableOfCommandLines)
{
    const struct {
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {{"a.txt", "b.txt"}, "convert a.txt b.txt"},
        {{"--ihex", "a.txt", "--srec"}, "convert a.txt +ihex +srec"},
        {{"--check", "a.txt", "b.txt"}, "check a.txt b.txt"},
        {{"--compare", "a.txt", "chip.hex"}, "compare a.txt chip.hex"},
        {{"--decode", "a.BIN"}, "decode a.BIN"},
        {{"--", "--check", "-"}, "convert --check -"},
        {{"a.txt", "--help"}, "help"},
        {{"--version"}, "version"},
        {{}, "error: no sheet given"},
        {{"--check"}, "error: --check needs at least one SHEET"},
        {{"--compare", "a.txt"}, "error: --compare needs a SHEET and a DUMP"},
        {{"--decode", "a", "b"}, "error: --decode needs one IMAGE"},
        {{"--check", "--decode", "a"},
         "error: only one of --check, --compare and --decode at a time"},
        {{"--check", "--ihex", "a"}, "error: --ihex and --srec go with a conversion only"},
        {{"--bogus", "a"}, "error: unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& argument : c.arguments)
            line += argument + " ";
        EXPECT_EQ(summary(c.arguments), c.expected) << line;
    }
}

} // namespace
} // namespace vellaro::cli
