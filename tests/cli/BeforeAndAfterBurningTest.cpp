// SPDX-License-Identifier: MIT
// Checking a sheet before burning and a chip after, through the converter as
// users run it; srecord's tools stand for the programmer's software.

#include "ImageBuilder.h"
#include "RandomSheet.h"
#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

namespace vellaro::test {
namespace {

/// "FILE:LINE:COLUMN [CODE]" for each warning line of @p output.
std::vector<std::string> warnings(const std::string& output)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto warning = line.find(": warning: ");
        // Searched from the end, so a bracket inside the message is not taken for the code.
        const auto code = line.rfind(" [");
        if (warning != std::string::npos && code != std::string::npos && line.find(' ') > warning)
            found.push_back(line.substr(0, warning) + line.substr(code));
    }
    return found;
}

/// The (page, step) pairs named by the lines of a comparison.
std::set<std::pair<int, int>> namedCells(const std::string& output)
{
    // Being a set, it ignores the order of the lines and counts a cell named twice once.
    std::set<std::pair<int, int>> cells;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        int page = -1, step = -1;
        // Both numbers must be read and the line must begin with "page", so a line such as "page
        // 3, pas 17" gives {3, 17} and lines of another form add nothing.
        if (std::sscanf(line.c_str(), "page %d, pas %d", &page, &step) == 2)
            cells.insert({page, step});
    }
    return cells;
}

// Returns what std::system gives, which is not a plain exit code, so callers only compare it with
// 0. The command's output is thrown away: a failing tool shows up through this result alone.
int shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

TEST(BeforeBurning, CheckReportsPlantedMistakesAtTheirLines)
{
    TempDir dir;
    // 127 is the highest value that keeps clear of the top bit, and the hold follows a plain
    // value, so neither may be reported.
    writeBytes(dir / "clean.txt", "page 0\tpage 1\r\n1\t2\r\n*\t127\r\n");
    writeBytes(dir / "planted.txt", "h\r\n1\t2OO\r\n5\r\n300\t\t4\r\n\t *\r\n");
    writeBytes(dir / "empty.txt", "");
    writeBytes(dir / "header.txt", "page 0\tpage 1\r\n");
    writeBytes(dir / "chain.txt", "h\r\n5\r\n*\r\n*\r\n*\r\n6\r\n");
    // Status 0 means no finding, 1 a finding or a sheet that could not be opened, and 2 a wrong
    // command line.
    const struct {
        const char* arguments;
        int status;
        std::vector<std::string> warnings;
        const char* error;
    } cases[] = {
        {"--check clean.txt", 0, {}, ""},
        {"--check clean.txt planted.txt",
         1,
         {"planted.txt:2:4 [trailing-text]", "planted.txt:4:1 [out-of-range]",
          "planted.txt:4:5 [empty-field]", "planted.txt:5:1 [empty-field]",
          "planted.txt:5:3 [no-digits]"},
         ""},
        // A sheet without steps converts into zeros, and a hold after a hold into 255.
        {"--check empty.txt header.txt chain.txt",
         1,
         {"empty.txt:1:1 [no-steps]", "header.txt:2:1 [no-steps]",
          "chain.txt:4:1 [hold-after-hold]"},
         ""},
        {"--check absent.txt clean.txt",
         1,
         {},
         "vellaro-convert: absent.txt: impossible d'ouvrir le fichier (il n'existe pas)\n"},
        {"--check", 2, {}, "vellaro-convert: --check demande au moins une FEUILLE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = runConverter(dir.path(), c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(warnings(run.output), c.warnings) << run.output;
        // With neither findings nor an error expected, the output must be empty. In a case with
        // findings only, the search below is for an empty text and succeeds at once, so the list
        // compared above is what counts.
        if (*c.error == '\0' && c.warnings.empty()) {
            EXPECT_EQ(run.output, "");
        } else {
            EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
        }
    }
    // A check must leave no image and no trace behind.
    EXPECT_FALSE(fs::exists(dir / "clean.BIN"));
    EXPECT_FALSE(fs::exists(dir / "planted.BIN"));
    EXPECT_FALSE(fs::exists(dir / "debug.txt"));
}

TEST(BeforeBurning, ConversionPrintsFindingsAndKeepsTheImageAndStatus)
{
    TempDir dir;
    // 200 is 128 + 72, so dropping the top bit leaves 72, the value in b.txt. The two images must
    // then be equal, and only the first sheet gets a finding.
    writeBytes(dir / "a.txt", "h\r\n1\t200\r\n");
    writeBytes(dir / "b.txt", "h\r\n1\t72\r\n");
    const Outcome run = runConverter(dir.path(), "a.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(warnings(run.output), std::vector<std::string>{"a.txt:2:3 [top-bit-dropped]"});
    ASSERT_EQ(runConverter(dir.path(), "b.txt").output, "");
    EXPECT_EQ(readBytes(dir / "a.BIN"), readBytes(dir / "b.BIN"));
}

TEST(BeforeBurning, ProgrammerFilesHoldTheImageForSrecord)
{
    VELLARO_SKIP_WITHOUT("srec_cat");
    TempDir dir;
    // The fixed seed gives the same sheet on every run, so a failure can be repeated.
    std::mt19937 random(5);
    writeBytes(dir / "seq.txt", randomSheet(random));
    // The error stream is dropped because only the files matter here; findings on a random sheet
    // leave the status at 0.
    ASSERT_EQ(runConverter(dir.path(), "--ihex --srec seq.txt", "2>/dev/null").status, 0);
    const std::string d = dir.path().string() + "/";
    for (const auto& [file, form] : {std::pair{"seq.hex", "-Intel"}, {"seq.s19", "-Motorola"}}) {
        SCOPED_TRACE(file);
        // srecord reads the file back without any of the converter's code, so a mistake the
        // converter made both in writing and in reading would still show. back.bin is written
        // again for each format.
        ASSERT_EQ(shell("srec_cat " + d + file + " " + form + " -o " + d + "back.bin -Binary"), 0);
        EXPECT_EQ(readBytes(dir / "back.bin"), readBytes(dir / "seq.BIN"));
        EXPECT_EQ(shell("srec_cmp " + d + file + " " + form + " " + d + "seq.BIN -Binary"), 0);
    }
    // No image, no programmer file either.
    EXPECT_EQ(runConverter(dir.path(), "--ihex absent.txt").status, 1);
    EXPECT_FALSE(fs::exists(dir / "absent.hex"));
    // A refused conversion must not leave a hidden working file in the folder either.
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

// Changes a known set of cells in a copy of the image and expects the comparison to name that set,
// neither more nor less, whether the copy is read as binary, Intel HEX or Motorola S-records.
TEST(AfterBurning, CompareNamesExactlyTheChangedCells)
{
    VELLARO_SKIP_WITHOUT("srec_cat");
    TempDir dir;
    const std::string d = dir.path().string() + "/";
    std::mt19937 random(99);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        writeBytes(dir / "seq.txt", randomSheet(random));
        ASSERT_EQ(runConverter(dir.path(), "seq.txt", "2>/dev/null").status, 0);
        std::string chip = readBytes(dir / "seq.BIN");
        std::set<std::pair<int, int>> changed;
        // From 0 to 11 changes. A round with 0 is a chip that matches, for which status 0 is
        // expected below.
        const int count = static_cast<int>(random() % 12);
        // Loops on the size of the set because a pair drawn twice does not make it grow. With 16 *
        // 256 = 4096 cells to draw from, the count is always reached.
        while (static_cast<int>(changed.size()) < count)
            changed.insert({static_cast<int>(random() % 16), static_cast<int>(random() % 256)});
        // The mask runs from 1 to 255 and is never 0, so the XOR is sure to change the byte.
        // cible() gives the cell's offset in the image.
        for (const auto& [page, step] : changed)
            chip[static_cast<std::size_t>(cible(page, step))] ^=
                static_cast<char>(1 + random() % 255);
        // Odd rounds double the dump to 8192 bytes. The added half must not be reported as
        // differences, only mentioned in a note.
        if (round % 2)
            chip += std::string(4096, '\x7f'); // read from a larger chip
        writeBytes(dir / "chip.bin", chip);
        ASSERT_EQ(shell("srec_cat " + d + "chip.bin -Binary -o " + d + "chip.hex -Intel"), 0);
        ASSERT_EQ(shell("srec_cat " + d + "chip.bin -Binary -o " + d + "chip.s19 -Motorola"), 0);
        for (const char* dump : {"chip.bin", "chip.hex", "chip.s19"}) {
            SCOPED_TRACE(dump);
            const Outcome run =
                runConverter(dir.path(), std::string("--compare seq.txt ") + dump, "2>/dev/null");
            EXPECT_EQ(run.status, changed.empty() ? 0 : 1);
            EXPECT_EQ(namedCells(run.output), changed) << run.output;
        }
        // Run again with the error stream kept, since the notes are looked for in it. The binary
        // note counts bytes, while the HEX one gives the highest address: 8192 bytes from address
        // 0 end at 0x1FFF.
        if (round % 2) {
            const Outcome binary = runConverter(dir.path(), "--compare seq.txt chip.bin");
            EXPECT_NE(
                binary.output.find("vellaro-convert: chip.bin: note: il contient 8192 octets ; "
                                   "seuls les 4096 premiers sont comparés\n"),
                std::string::npos)
                << binary.output;
            const Outcome hex = runConverter(dir.path(), "--compare seq.txt chip.hex");
            EXPECT_NE(
                hex.output.find("vellaro-convert: chip.hex: note: il donne des octets jusqu'à "
                                "l'adresse 0x1FFF ; seules les adresses 0 à 4095 sont "
                                "comparées\n"),
                std::string::npos)
                << hex.output;
        }
    }
}

// Status 2 stands for a comparison that could not be made, which keeps it apart from 1, a
// comparison that found differences. A missing sheet counts as 2 here, although it gives 1 in a
// plain conversion.
TEST(AfterBurning, CompareRefusesWhatItCannotRead)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\n1\r\n");
    // 96 bytes short of the 4096 an image takes. Both --compare and --decode must refuse it rather
    // than fill up the rest.
    writeBytes(dir / "short.bin", std::string(4000, '\0'));
    writeBytes(dir / "bad.hex", ":10000000000000000000000000000000000000F0\r\n:00000001FF\r\n");
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--compare seq.txt short.bin", "short.bin: le fichier ne fait que 4000 octets"},
        {"--compare seq.txt bad.hex", "bad.hex:1: enregistrement Intel HEX invalide"},
        {"--compare seq.txt absent.bin",
         "vellaro-convert: absent.bin: impossible d'ouvrir le fichier (il n'existe pas)\n"},
        {"--compare absent.txt short.bin",
         "vellaro-convert: absent.txt: impossible d'ouvrir le fichier (il n'existe pas)\n"},
        {"--decode short.bin", "short.bin: le fichier ne fait que 4000 octets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = runConverter(dir.path(), c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST(AfterBurning, DumpsAreReadByNameThenContentOrAsForced)
{
    VELLARO_SKIP_WITHOUT("srec_cat");
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\n1\t2\r\n*\r\n");
    ASSERT_EQ(runConverter(dir.path(), "--ihex seq.txt", "2>/dev/null").status, 0);
    const std::string hex = readBytes(dir / "seq.hex");
    // The same bytes go under two names: .hex tells the format by itself, while for .txt it has to
    // be found from the content.
    writeBytes(dir / "commented.hex", "; read on the bench\r\n" + hex);
    writeBytes(dir / "commented.txt", "; read on the bench\r\n" + hex);
    writeBytes(dir / "bad.hex", "; chip 2\r\n:1000000G" + hex.substr(10));
    writeBytes(dir / "chip.img", readBytes(dir / "seq.BIN"));
    // A forced format overrides both name and content. As bin, the HEX text is compared byte for
    // byte and differs, hence status 1; as srec, it holds no usable record, hence 2. The option
    // takes its value after a space or after an equals sign.
    const struct {
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"--compare seq.txt commented.hex", 0,
         "commented.hex:1: note: ligne ignorée : ce n'est pas un enregistrement Intel HEX"},
        {"--compare seq.txt commented.txt", 0,
         "commented.txt: contient l'image de seq.txt (Intel HEX)"},
        {"--compare --dump-format bin seq.txt commented.hex", 1, "commented.hex"},
        {"--compare seq.txt bad.hex", 2,
         "bad.hex:2: enregistrement Intel HEX invalide : chiffre hexadécimal attendu"},
        {"--decode bad.hex", 2, "bad.hex:2: enregistrement Intel HEX invalide"},
        {"--compare --dump-format=srec seq.txt commented.hex", 2,
         "commented.hex: le fichier ne donne"},
        {"--compare seq.txt chip.img", 0, "chip.img: contient l'image de seq.txt (binaire)"},
        {"--decode --dump-format text commented.txt", 0, "Page 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = runConverter(dir.path(), c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// Goes from sheet to image, back to a sheet and to an image again. The images are compared, not
// the sheets, because different sheets can give one image, as 200 and 72 do in a cell.
TEST(AfterBurning, DecodedSheetConvertsBackIntoTheSameImage)
{
    VELLARO_SKIP_WITHOUT("srec_cat");
    TempDir dir;
    const std::string d = dir.path().string() + "/";
    std::mt19937 random(2026);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        writeBytes(dir / "seq.txt", randomSheet(random));
        ASSERT_EQ(runConverter(dir.path(), "seq.txt", "2>/dev/null").status, 0);
        // Odd rounds decode the converter's own binary image, even rounds an Intel HEX file that
        // srec_cat makes from it just below.
        const char* image = round % 2 ? "seq.BIN" : "seq.hex";
        if (round % 2 == 0) {
            ASSERT_EQ(shell("srec_cat " + d + "seq.BIN -Binary -o " + d + "seq.hex -Intel"), 0);
        }
        const Outcome decoded =
            runConverter(dir.path(), std::string("--decode ") + image, "2>/dev/null");
        ASSERT_EQ(decoded.status, 0);
        // These 8 characters are the start of the header row. It has to be there, because the
        // converter does not read a sheet's first line as a step.
        EXPECT_EQ(decoded.output.substr(0, 8), "Page 0\tP");
        writeBytes(dir / "decoded.txt", decoded.output);
        const Outcome again = runConverter(dir.path(), "decoded.txt");
        // Only a hold at step 0 gives 128 there, and only a hold after a hold
        // gives 255: both are worth a finding, and nothing else is.
        for (const std::string& warning : warnings(again.output))
            EXPECT_TRUE(warning.find("[hold-at-step-0]") != std::string::npos ||
                        warning.find("[hold-after-hold]") != std::string::npos)
                << warning;
        EXPECT_EQ(readBytes(dir / "decoded.BIN"), readBytes(dir / "seq.BIN"));
    }
}

// 0xB3 is 0x80 + 0x33, the mark of a hold on the value 0x33, but the step before it holds 0, so no
// sheet gives it. The nearest sheet has 0x33 there, which differs in the top bit only: 1 bit in 1
// cell.
TEST(AfterBurning, DecodeReportsBytesNoSheetGives)
{
    TempDir dir;
    std::string image(4096, '\0');
    image[static_cast<std::size_t>(cible(2, 1))] =
        static_cast<char>(0xB3); // a hold of 0x33 after 0
    writeBytes(dir / "chip.bin", image);
    // The order of the redirections matters: errors first go where the output went, then the
    // output itself is dropped. The other way round, both would be lost.
    const Outcome run = runConverter(dir.path(), "--decode chip.bin", "2>&1 >/dev/null");
    // Status 1 says the dump was read but no sheet matches it; an unreadable dump gives 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "vellaro-convert: chip.bin: page 2, pas 1, adresse 0x0804 : la feuille la plus "
              "proche donne 0x33 au lieu de 0xB3\n"
              "vellaro-convert: chip.bin: aucune feuille ne donne cette image ; la plus proche "
              "en diffère de 1 bit sur 1 case\n");
}

} // namespace
} // namespace vellaro::test
