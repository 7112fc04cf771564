// SPDX-License-Identifier: MIT
// A run never writes over a file it reads: a sheet or dump named like one of
// the run's outputs is refused whole, and a trace that would be the sheet is
// passed over.

#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vellaro::test {
namespace {

const std::string kSheet = "h\r\n1\t2\t3\r\n";

std::string refusal(const std::string& output, const std::string& input)
{
    return "vellaro-convert: " + output + ": impossible d'écrire le fichier : il remplacerait " +
           "le fichier lu " + input + " ; rien n'a été écrit\n";
}

TEST(OutputsNeverInputs, ASheetNamedLikeAnOutputIsRefusedAndNothingIsWritten)
{
    const struct {
        const char* sheet;
        const char* options;
        const char* output;
    } cases[] = {
        {"x.BIN", "", "x.BIN"},       {"x.hex", "--ihex", "x.hex"},
        {"x.s19", "--srec", "x.s19"}, {"x.vcd", "--vcd", "x.vcd"},
        {"x.svg", "--svg", "x.svg"},  {"x.svg", "--ihex --srec --vcd --svg", "x.svg"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeBytes(dir / c.sheet, kSheet);
        const Outcome run = runConverter(dir.path(), std::string(c.options) + " " + c.sheet);
        EXPECT_EQ(run.status, 1) << c.sheet << " " << c.options;
        EXPECT_EQ(run.output, refusal(c.output, c.sheet)) << c.sheet << " " << c.options;
        EXPECT_EQ(readBytes(dir / c.sheet), kSheet) << c.sheet << " " << c.options;
        // Nothing at all: no image, no other file, no trace, no temporary file.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{c.sheet}) << c.sheet << " " << c.options;
    }
}

TEST(OutputsNeverInputs, AnOutputThatIsTheSheetUnderAnotherNameIsRefused)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", kSheet);
    fs::create_directory(dir / "sub");
    fs::create_hard_link(dir / "seq.txt", dir / "seq.hex");
    // The same sheet through a path of another spelling, and through a hard link.
    const Outcome run = runConverter(dir / "sub", "--ihex ../sub/.././seq.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, refusal("../sub/.././seq.hex", "../sub/.././seq.txt"));
    EXPECT_EQ(readBytes(dir / "seq.txt"), kSheet);
    EXPECT_FALSE(fs::exists(dir / "seq.BIN"));

    // Another file of the same bytes is not the sheet.
    fs::remove(dir / "seq.hex");
    writeBytes(dir / "seq.hex", kSheet);
    EXPECT_EQ(runConverter(dir.path(), "--ihex seq.txt").status, 0);
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
}

TEST(OutputsNeverInputs, ATraceThatWouldBeTheSheetIsPassedOverAndTheConversionGoesOn)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "fields.txt", dir / "debug.txt");
    const std::string sheet = readBytes(dir / "debug.txt");
    const Outcome run = runConverter(dir.path(), "debug.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("vellaro-convert: debug.txt: la trace remplacerait la feuille "
                               "debug.txt ; elle n'est pas écrite\n",
                               0),
              0u)
        << run.output;
    EXPECT_EQ(readBytes(dir / "debug.txt"), sheet);
    EXPECT_EQ(readBytes(dir / "debug.BIN"), readBytes(dataDir() / "expected" / "fields.txt.BIN"));
}

TEST(OutputsNeverInputs, DecodeNeverWritesOverTheDumpItReads)
{
    for (const char* options : {"--svg", "--vcd", "--vcd --svg"}) {
        TempDir dir;
        const std::string dump(4096, '\0');
        const char* name =
            std::string(options).find("svg") != std::string::npos ? "chip.svg" : "chip.vcd";
        writeBytes(dir / name, dump);
        const Outcome run =
            runConverter(dir.path(), std::string("--decode ") + options + " " + name);
        EXPECT_EQ(run.status, 1) << options;
        EXPECT_EQ(run.output, refusal(name, name)) << options;
        EXPECT_EQ(readBytes(dir / name), dump) << options;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << options;
    }
}

} // namespace
} // namespace vellaro::test
