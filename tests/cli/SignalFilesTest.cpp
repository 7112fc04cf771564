// SPDX-License-Identifier: MIT
// --vcd and --svg through the converter as users run it: the files beside the
// image hold what the library writes (which sigrok-cli and rsvg-convert are
// shown to read in their own tests), and each is complete or not there.

#include "Diagram.h"
#include "DiagramSvg.h"
#include "RandomSheet.h"
#include "RunConverter.h"
#include "SRecord.h"
#include "SheetFindings.h"
#include "TestSupport.h"
#include "VcdWriter.h"

#include <gtest/gtest.h>

#include <random>

namespace vellaro::test {
namespace {

Image imageOf(const fs::path& path)
{
    const std::string bytes = readBytes(path);
    Image image{};
    EXPECT_EQ(bytes.size(), image.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    return image;
}

int shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

TEST(SignalFiles, ConversionWritesTheImagesSignalsAndDiagramBesideIt)
{
    VELLARO_SKIP_WITHOUT("xmllint");
    TempDir dir;
    std::mt19937 random(11);
    writeBytes(dir / "seq.txt", randomSheet(random) + "300\t*\r\n");
    const Outcome run = runConverter(dir.path(), "--vcd --step-time 250ns --svg seq.txt");
    EXPECT_EQ(run.status, 0) << run.output; // findings are only reported
    const Image image = imageOf(dir / "seq.BIN");
    EXPECT_EQ(readBytes(dir / "seq.vcd"), imageVcd(image, *parseStepTime("250ns")));
    const std::optional<SheetFindings> findings = findSheetFindings((dir / "seq.txt").string());
    ASSERT_TRUE(findings && findings->total > 0);
    EXPECT_EQ(readBytes(dir / "seq.svg"), diagramSvg(buildDiagram(image, &*findings), "seq"));
    EXPECT_EQ(shell("xmllint --noout '" + (dir / "seq.svg").string() + "'"), 0);

    // No image, no signal files either.
    EXPECT_EQ(runConverter(dir.path(), "--vcd --svg absent.txt").status, 1);
    EXPECT_FALSE(fs::exists(dir / "absent.vcd"));
    EXPECT_FALSE(fs::exists(dir / "absent.svg"));
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

TEST(SignalFiles, DecodeWritesThemBesideTheImageOrDump)
{
    VELLARO_SKIP_WITHOUT("vcd2fst");
    TempDir dir;
    std::mt19937 random(12);
    writeBytes(dir / "seq.txt", randomSheet(random));
    ASSERT_EQ(runConverter(dir.path(), "--ihex seq.txt").status, 0);
    const Image image = imageOf(dir / "seq.BIN");
    fs::create_directory(dir / "chip");
    fs::copy_file(dir / "seq.hex", dir / "chip" / "read back.hex");

    const Outcome run =
        runConverter(dir.path(), "--decode --vcd --svg 'chip/read back.hex'", "2>&1 >/dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readBytes(dir / "chip" / "read back.vcd"), imageVcd(image));
    EXPECT_EQ(readBytes(dir / "chip" / "read back.svg"),
              diagramSvg(buildDiagram(image), "read back"));
    EXPECT_EQ(shell("vcd2fst '" + (dir / "chip" / "read back.vcd").string() + "' '" +
                    (dir / "chip" / "back.fst").string() + "'"),
              0);
}

// Every file beside the image, and every name written inside one, is cut from
// the image's path by the same rule as the image from the sheet's.
TEST(SignalFiles, NamesInsideAndBesideFollowTheImagesName)
{
    TempDir dir;
    writeBytes(dir / "back\\slash.txt", "h\r\n1\t2\r\n");
    const Outcome run = runConverter(dir.path(), "--vcd --svg --srec 'back\\slash.txt'");
    EXPECT_EQ(run.status, 0) << run.output;
    const Image image = imageOf(dir / "back\\slash.BIN");
    EXPECT_EQ(readBytes(dir / "back\\slash.svg"), diagramSvg(buildDiagram(image), "back\\slash"));
    EXPECT_EQ(readBytes(dir / "back\\slash.s19"), sRecordText(image, "back\\slash.BIN"));
    EXPECT_TRUE(fs::exists(dir / "back\\slash.vcd"));

    fs::copy_file(dir / "back\\slash.BIN", dir / ".BIN");
    const Outcome decode = runConverter(dir.path(), "--decode --vcd .BIN", "2>&1 >/dev/null");
    EXPECT_EQ(decode.status, 0) << decode.output;
    EXPECT_EQ(readBytes(dir / ".vcd"), imageVcd(image));
    EXPECT_FALSE(fs::exists(dir / ".BIN.vcd"));
}

TEST(SignalFiles, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\n1\t2\r\n");
    fs::create_directory(dir / "seq.vcd"); // stands where the file would go
    const Outcome run = runConverter(dir.path(), "--vcd --svg seq.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("seq.vcd"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_directory(dir / "seq.vcd"));
    EXPECT_TRUE(fs::is_empty(dir / "seq.vcd"));
    EXPECT_TRUE(fs::exists(dir / "seq.svg")); // the other file is still written
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());

    fs::copy_file(dir / "seq.BIN", dir / "chip.bin");
    fs::create_directory(dir / "chip.svg");
    const Outcome decode = runConverter(dir.path(), "--decode --svg chip.bin", "2>&1 >/dev/null");
    EXPECT_EQ(decode.status, 1);
    EXPECT_NE(decode.output.find(
                  "vellaro-convert: chip.svg: impossible d'écrire le fichier (c'est un dossier)\n"),
              std::string::npos)
        << decode.output;
}

} // namespace
} // namespace vellaro::test
