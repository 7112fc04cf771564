#include "Options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vellaro::cli {
namespace {

/// "mode files... +ihex +srec +vcd(FEMTOSECONDS) +svg", or "error: …".
std::string summary(const std::vector<std::string>& arguments)
{
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.options)
        return "error: " + parsed.error;
    const char* const modes[] = {"convert", "check",    "compare",
                                 "decode",  "from-vcd", "help",   "version"};
    std::ostringstream out;
    out << modes[static_cast<int>(parsed.options->mode)];
    for (const std::string& file : parsed.options->files)
        out << " " << file;
    if (parsed.options->intelHex)
        out << " +ihex";
    if (parsed.options->sRecord)
        out << " +srec";
    if (parsed.options->vcd)
        out << " +vcd(" << parsed.options->stepTime.femtoseconds << ")";
    if (parsed.options->svg)
        out << " +svg";
    const char* const dumpForms[] = {"", "bin", "ihex", "srec", "text"};
    if (parsed.options->dumpFormat != DumpFormatChoice::Guess)
        out << " +dump(" << dumpForms[static_cast<int>(parsed.options->dumpFormat)] << ")";
    if (parsed.options->mode == Options::Mode::FromVcd && parsed.options->stepTimeGiven)
        out << " step(" << parsed.options->stepTime.femtoseconds << ")";
    if (parsed.options->start)
        out << " start(" << *parsed.options->start << ")";
    if (!parsed.options->map.empty())
        out << " map(" << parsed.options->map << ")";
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
         "error: only one of --check, --compare, --decode and --from-vcd at a time"},
        {{"--check", "--ihex", "a"}, "error: --ihex and --srec go with a conversion only"},
        {{"--bogus", "a"}, "error: unknown option '--bogus'"},
        {{"--vcd", "--svg", "a.txt"}, "convert a.txt +vcd(1000000000) +svg"},
        {{"--vcd", "--step-time", "250ns", "a.txt"}, "convert a.txt +vcd(250000000)"},
        {{"--step-time=2.5ms", "--vcd", "a.txt"}, "convert a.txt +vcd(2500000000000)"},
        {{"--decode", "chip.hex", "--vcd", "--svg"}, "decode chip.hex +vcd(1000000000) +svg"},
        {{"--step-time", "250ns", "a.txt"}, "error: --step-time goes with --vcd or --from-vcd"},
        {{"--from-vcd", "cap.vcd"}, "from-vcd cap.vcd"},
        {{"--from-vcd", "cap.vcd", "--step-time", "5us", "--start=0ns", "--map", "D0=0.d0"},
         "from-vcd cap.vcd step(5000000000) start(0) map(D0=0.d0)"},
        {{"--start", "1.5ms", "--from-vcd", "cap.vcd"}, "from-vcd cap.vcd start(1500000000000)"},
        {{"--from-vcd", "a.vcd", "b.vcd"}, "error: --from-vcd demande une CAPTURE"},
        {{"--from-vcd", "a.vcd", "--svg"},
         "error: --vcd and --svg go with a conversion or --decode only"},
        {{"--start", "0", "a.txt"}, "error: --start et --map vont avec --from-vcd"},
        {{"--from-vcd", "a.vcd", "--start", "soon"},
         "error: --start : « soon » n'est pas un instant comme 0, 20us ou 1.5ms (s, ms, us, ns, "
         "ps, fs)"},
        {{"--from-vcd", "a.vcd", "--map"},
         "error: --map demande SIGNAL=PAGE.LIGNES, comme D3=0.d0,bus[3:0]=1.d0-d3"},
        {{"--vcd", "a.txt", "--step-time"}, "error: --step-time needs a DURATION, such as 250ns"},
        {{"--vcd", "--step-time", "fast", "a.txt"},
         "error: --step-time: 'fast' is not a duration such as 250ns, 1us or 2.5ms (s, ms, us, ns, "
         "ps, fs)"},
        {{"--check", "--svg", "a.txt"},
         "error: --vcd and --svg go with a conversion or --decode only"},
        {{"--decode", "--ihex", "a.BIN"}, "error: --ihex and --srec go with a conversion only"},
        {{"--compare", "--dump-format", "ihex", "a.txt", "chip.bin"},
         "compare a.txt chip.bin +dump(ihex)"},
        {{"--decode", "--dump-format=text", "chip"}, "decode chip +dump(text)"},
        {{"--decode", "--dump-format=bin", "--dump-format", "srec", "chip"},
         "decode chip +dump(srec)"},
        {{"--dump-format", "bin", "a.txt"},
         "error: --dump-format ne va qu'avec --compare ou --decode"},
        {{"--compare", "a.txt", "b", "--dump-format", "hex"},
         "error: --dump-format : « hex » n'est pas bin, ihex, srec ou text"},
        {{"--compare", "a.txt", "b", "--dump-format"},
         "error: --dump-format attend bin, ihex, srec ou text"},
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
