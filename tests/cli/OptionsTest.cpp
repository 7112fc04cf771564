// SPDX-License-Identifier: MIT
#include "Options.h"
#include "FileFormats.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vellaro::cli {
namespace {

/// "mode files... +ihex +srec +vcd(FEMTOSECONDS) +svg", or "error: …".
std::string summary(const std::vector<std::string>& arguments)
{
    const ParsedOptions parsed = parseOptions(arguments);
    // A refusal becomes a string too, so one table can hold accepted and refused command lines
    // side by side.
    if (!parsed.options)
        return "error: " + parsed.error;
    // Indexed by the numeric value of Options::Mode, so the words must keep the order of that
    // enumeration. A mode added there needs its word at the same place here.
    const char* const modes[] = {"convert",  "check",    "compare", "decode",
                                 "from-vcd", "generate", "help",    "version"};
    std::ostringstream out;
    out << modes[static_cast<int>(parsed.options->mode)];
    for (const std::string& file : parsed.options->files)
        out << " " << file;
    if (parsed.options->intelHex)
        out << " +ihex";
    if (parsed.options->sRecord)
        out << " +srec";
    // The step time is shown with the option that uses it, which lets the table check the default
    // of 1 us as +vcd(1000000000).
    if (parsed.options->vcd)
        out << " +vcd(" << parsed.options->stepTime.femtoseconds << ")";
    if (parsed.options->svg)
        out << " +svg";
    // Also indexed by the enumeration's value, so its order matters. Guess is filtered out below
    // and prints nothing.
    const char* const dumpForms[] = {"", "bin", "ihex", "srec", "text"};
    if (parsed.options->dumpFormat != DumpFormatChoice::Guess)
        out << " +dump(" << dumpForms[static_cast<int>(parsed.options->dumpFormat)] << ")";
    // An import shows the step time only when it was given on the command line, so a plain
    // --from-vcd prints no step.
    if (parsed.options->mode == Options::Mode::FromVcd && parsed.options->stepTimeGiven)
        out << " step(" << parsed.options->stepTime.femtoseconds << ")";
    // Tests whether a start was given, not its value: --start=0ns prints start(0), while no
    // --start prints nothing.
    if (parsed.options->start)
        out << " start(" << *parsed.options->start << ")";
    if (!parsed.options->map.empty())
        out << " map(" << parsed.options->map << ")";
    return out.str();
}

// Each row gives a command line and its whole summary, so an option that is set without being
// asked for fails too. Among the rules shown: "--" makes file names of all that follows, --help
// wins wherever it stands, and the last --dump-format counts.
TEST(Options, TableOfCommandLines)
{
    // Times are in femtoseconds: 250ns is 250000000 and 1h is 3600000000000000000. The upper limit
    // of 5 h is 18 x 10^18, more than a signed 64-bit integer holds but still below 2^64.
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
        {{"-h", "a.txt"}, "help"},
        {{"--version"}, "version"},
        {{}, "error: aucune FEUILLE donnée"},
        {{"--check"}, "error: --check demande au moins une FEUILLE"},
        {{"--compare", "a.txt"}, "error: --compare demande une FEUILLE et une LECTURE"},
        {{"--decode", "a", "b"}, "error: --decode demande une IMAGE"},
        {{"--check", "--decode", "a"},
         "error: une seule option parmi --check, --compare, --decode, --from-vcd et --generate"},
        {{"--check", "--ihex", "a"}, "error: --ihex et --srec ne vont qu'avec une conversion"},
        {{"--generate", "r.recipe", "a.txt"}, "generate r.recipe a.txt"},
        {{"--generate"}, "error: --generate demande une RECETTE et au plus une FEUILLE"},
        {{"--generate", "r", "a", "b"},
         "error: --generate demande une RECETTE et au plus une FEUILLE"},
        {{"--bogus", "a"}, "error: option inconnue « --bogus »"},
        {{"--vcd=yes", "a"}, "error: option inconnue « --vcd=yes »"},
        {{"--vcd", "--svg", "a.txt"}, "convert a.txt +vcd(1000000000) +svg"},
        {{"--vcd", "--step-time", "250ns", "a.txt"}, "convert a.txt +vcd(250000000)"},
        {{"--step-time=2.5ms", "--vcd", "a.txt"}, "convert a.txt +vcd(2500000000000)"},
        {{"--decode", "chip.hex", "--vcd", "--svg"}, "decode chip.hex +vcd(1000000000) +svg"},
        {{"--vcd", "--step-time", "1h", "a.txt"}, "convert a.txt +vcd(3600000000000000000)"},
        {{"--step-time", "250ns", "a.txt"}, "error: --step-time va avec --vcd ou --from-vcd"},
        {{"--from-vcd", "cap.vcd"}, "from-vcd cap.vcd"},
        {{"--from-vcd", "cap.vcd", "--step-time", "5us", "--start=0ns", "--map", "D0=0.d0"},
         "from-vcd cap.vcd step(5000000000) start(0) map(D0=0.d0)"},
        {{"--start", "1.5ms", "--from-vcd", "cap.vcd"}, "from-vcd cap.vcd start(1500000000000)"},
        {{"--from-vcd", "a.vcd", "b.vcd"}, "error: --from-vcd demande une CAPTURE"},
        {{"--from-vcd", "a.vcd", "--svg"},
         "error: --vcd et --svg ne vont qu'avec une conversion ou --decode"},
        {{"--start", "0", "a.txt"}, "error: --start et --map vont avec --from-vcd"},
        {{"--from-vcd", "a.vcd", "--start", "soon"},
         "error: --start : « soon » n'est pas un instant comme 0, 20us ou 1.5ms (s, ms, us, ns, "
         "ps, fs)"},
        {{"--from-vcd", "a.vcd", "--map="},
         "error: --map demande SIGNAL=PAGE.LIGNES, comme D3=0.d0,bus[3:0]=1.d0-d3"},
        {{"--from-vcd", "a.vcd", "--map"}, "error: --map demande une valeur CORRESP"},
        {{"--vcd", "a.txt", "--step-time"}, "error: --step-time demande une valeur DURÉE"},
        {{"--vcd", "--step-time", "fast", "a.txt"},
         "error: --step-time : « fast » n'est pas une durée de 1 fs à 5 h, telle que 250ns, 1us, "
         "2.5ms ou 1h (unités h, min, s, ms, us, ns, ps, fs)"},
        {{"--vcd", "--step-time=" + std::string(300, '9') + "s", "a.txt"},
         "error: --step-time : « 9999999999999999…9999999s » (301 caractères) n'est pas une durée "
         "de 1 fs à 5 h, telle que 250ns, 1us, 2.5ms ou 1h (unités h, min, s, ms, us, ns, ps, fs)"},
        {{"--check", "--svg", "a.txt"},
         "error: --vcd et --svg ne vont qu'avec une conversion ou --decode"},
        {{"--decode", "--ihex", "a.BIN"}, "error: --ihex et --srec ne vont qu'avec une conversion"},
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
         "error: --dump-format demande une valeur FORME"},
    };
    for (const auto& c : cases) {
        // Only for the failure message, which would otherwise not say which row it is about.
        std::string line;
        for (const auto& argument : c.arguments)
            line += argument + " ";
        EXPECT_EQ(summary(c.arguments), c.expected) << line;
    }
}

// The help is made from the option table: it must stay readable on an
// 80-column terminal whatever options are added.
TEST(Options, HelpFitsEightyColumns)
{
    std::istringstream help(helpText());
    for (std::string line; std::getline(help, line);) {
        std::size_t shown = 0;
        // Counts characters, not bytes: in UTF-8 the bytes after the first of a character have the
        // form 10xxxxxx and are skipped. The é of "durée" is two bytes but takes one column.
        for (const char c : line)
            shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // The limit is 79, which leaves the last of the 80 columns free.
        EXPECT_LE(shown, 79u) << line;
    }
    EXPECT_NE(helpText().find("  -h, --help "), std::string::npos);
    EXPECT_NE(helpText().find("  --step-time DURÉE "), std::string::npos);
}

// --dump-format and its help read the table of forms: every form's word is
// taken, and the help names it with every extension that tells it.
TEST(Options, DumpFormatsComeFromTheTableOfForms)
{
    // The help with each run of spaces and line breaks folded into one space, so that a phrase is
    // found even where the help wraps it over two lines. Blanks at the very start are dropped.
    std::string help;
    for (const char c : helpText()) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!help.empty() && help.back() != ' '))
            help += blank ? ' ' : c;
    }
    for (const FileFormat& row : fileFormats()) {
        SCOPED_TRACE(row.word);
        // The file name has no extension, so the form can only come from the option.
        const ParsedOptions parsed = parseOptions({"--decode", "--dump-format", row.word, "chip"});
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->dumpFormat, row.choice);
        EXPECT_NE(help.find(std::string(row.word) + " (" + row.name + ")"), std::string::npos)
            << help;
        EXPECT_NE(help.find(extensionList(row)), std::string::npos) << help;
    }
    // The expected list of words comes from the program, so this check follows a form added to the
    // table. The row for "hex" in TableOfCommandLines spells the list out and has to be changed by
    // hand.
    EXPECT_EQ(summary({"--decode", "--dump-format", "s19", "chip"}),
              "error: --dump-format : « s19 » n'est pas " + dumpFormatWords());
}

// The README shows the usage lines --help begins with, each whole, and no others.
TEST(Options, TheReadmeUsageBlockIsTheProgramsOwn)
{
    const std::string readme = test::readBytes(test::dataDir() / ".." / ".." / "README.md");
    // The line breaks on both sides make this match the whole heading, not a mention of it in a
    // sentence or a longer title.
    const std::size_t section = readme.find("\n## The headless converter\n");
    ASSERT_NE(section, std::string::npos);
    // The block must open with a bare fence: with a language after the backquotes this would not
    // match the opening line.
    const std::size_t start = readme.find("```\n", section);
    const std::size_t end = readme.find("```\n", start + 4);
    ASSERT_NE(end, std::string::npos);
    std::vector<std::string> shown;
    // The 4 is the length of the fence and its line break, so what is left is the lines between
    // the two fences.
    std::istringstream block(readme.substr(start + 4, end - start - 4));
    for (std::string line; std::getline(block, line);)
        shown.push_back(line);
    // Lists are compared, so the order and the spacing within each line count as well.
    EXPECT_EQ(shown, synopsisLines());
    // --help carries the same lines, cut to its width.
    std::string joined;
    for (const std::string& line : synopsisLines())
        joined += line + " ";
    // The usage ends at the first blank line of the help; the options after it are not compared
    // here.
    std::string help = helpText().substr(0, helpText().find("\n\n"));
    std::string words;
    // Both sides are cut into words and joined again with single spaces, so only the words and
    // their order count, not where the help breaks or indents its lines. The heading "Usage : " is
    // skipped, as synopsisLines() does not have it.
    std::istringstream helpWords(help.substr(std::string("Usage : ").size()));
    for (std::string word; helpWords >> word;)
        words += word + " ";
    std::string expected;
    std::istringstream lineWords(joined);
    for (std::string word; lineWords >> word;)
        expected += word + " ";
    EXPECT_EQ(words, expected);
}

} // namespace
} // namespace vellaro::cli
