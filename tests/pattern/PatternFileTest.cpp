// SPDX-License-Identifier: MIT
#include "PatternFile.h"
#include "FileFormats.h"
#include "IntelHex.h"
#include "MemorySource.h"
#include "Pattern.h"
#include "RandomSheet.h"
#include "SheetImage.h"
#include "SheetText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

namespace vellaro {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

/// A few operations of every kind, anywhere, as a person at the keyboard makes them.
void randomEdits(Pattern& pattern, std::mt19937& random, int count)
{
    // The remainder falls in 0..limit-1. limit must be above 0, since a remainder by zero is
    // undefined.
    const auto pick = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int edit = 0; edit < count; ++edit) {
        const int page = pick(kPages);
        const int step1 = pick(kSteps);
        const int step2 = pick(kSteps);
        // One range in three covers whole steps on one to three pages; the cap keeps page 15 plus
        // 2 at 15. wholeSteps gets its steps in rising order through min and max, while spanning
        // accepts its corners in either order. pick(7) draws one of the seven lines, bits 0 to 6
        // of a cell.
        const CellRange range =
            pick(3) == 0 ? CellRange::wholeSteps(page, std::min(kPages - 1, page + pick(3)),
                                                 std::min(step1, step2), std::max(step1, step2))
                         : CellRange::spanning(page, pick(7), step1, page, pick(7), step2);
        // Results are ignored: an operation with nothing to change, or an undo with no history,
        // returns false, and that is a normal outcome here.
        switch (pick(10)) {
        case 0:
            pattern.setBits(range, pick(2) == 1);
            break;
        case 1:
            pattern.invert(range);
            break;
        case 2:
            // The high count, 0 to 8, is drawn apart from the period, 1 to 8, so clocks that are
            // never high, or high for longer than their period, turn up too.
            pattern.clock(range, {1 + pick(8), pick(9), pick(5)});
            break;
        case 3:
            pattern.counter(range, {pick(200), pick(2) == 1, 1 + pick(4)});
            break;
        case 4:
            pattern.shift(range, {pick(20), pick(2) == 1, pick(2) == 1});
            break;
        case 5:
            pattern.setHold(range, pick(3) != 0);
            break;
        case 6:
            pattern.toggleHold(range);
            break;
        case 7:
            // The target corner is drawn apart from the copied range, so the block can run past
            // the last page or step, where paste leaves the excess out.
            pattern.paste(pick(kPages), pick(kSteps), pattern.copy(range));
            break;
        case 8:
            pattern.undo();
            break;
        default:
            pattern.redo();
            break;
        }
    }
}

// Takes a sheet full circle: open, edit, save over itself, run the job, open again. The image the
// job writes must match the one Pattern holds in memory, and the saved text must read back to the
// same cells.
TEST(PatternFile, EditedPatternsSaveAsSheetsTheJobTurnsIntoTheSameImage)
{
    TempDir dir;
    // The fixed seed makes a failure repeat. One generator feeds all twelve rounds, so a round's
    // data depends on the rounds before it.
    std::mt19937 random(16);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const auto sheet = dir / ("edited" + std::to_string(round) + ".txt");
        writeBytes(sheet, test::randomSheet(random));
        OpenResult opened = openPatternFile(sheet.string());
        ASSERT_TRUE(opened.pattern) << opened.error;
        Pattern pattern(opened.pattern->cells);
        randomEdits(pattern, random, 40);

        // nullopt means saved; otherwise the value is the message to show. The empty last argument
        // lists no file in use, so writing over the sheet just opened is allowed.
        ASSERT_EQ(savePatternSheet(sheet.string(), opened.pattern->header, pattern.cells(), {}),
                  std::nullopt);
        test::RecordingListener listener;
        test::runJob(sheet, listener, dir / "debug.txt");
        EXPECT_EQ(readBytes(dir / ("edited" + std::to_string(round) + ".BIN")),
                  std::string(pattern.image().begin(), pattern.image().end()));

        const OpenResult again = openPatternFile(sheet.string());
        ASSERT_TRUE(again.pattern);
        EXPECT_EQ(again.pattern->cells, pattern.cells());
        // Held cells after held cells write 255 and are told so; the plain form has no other.
        for (const Finding& finding : again.pattern->findings.listed)
            EXPECT_TRUE(finding.code == findingcodes::kHoldAtStepZero ||
                        finding.code == findingcodes::kHoldAfterHold)
                << finding.code;
        EXPECT_TRUE(again.pattern->note.empty());
    }
}

// A loose sheet with a free header, mixed line ends, short rows, a word among the numbers and two
// steps instead of 256 still opens, with findings and a note, and gives the image the job makes of
// it.
TEST(PatternFile, SheetOpensAsTheJobReadsIt)
{
    TempDir dir;
    const auto sheet = dir / "seq.txt";
    writeBytes(sheet, "mes signaux\r\n12\t*\t200\r\n*\tabc\n");
    const OpenResult opened = openPatternFile(sheet.string());
    ASSERT_TRUE(opened.pattern) << opened.error;
    EXPECT_EQ(opened.pattern->origin, PatternOrigin::Sheet);
    EXPECT_EQ(opened.pattern->header, "mes signaux");
    EXPECT_GT(opened.pattern->findings.total, 0u);
    EXPECT_NE(opened.pattern->note.find("forme simple"), std::string::npos);

    const Pattern pattern(opened.pattern->cells);
    // Third column of the first row: 200 loses bit 7, and 200 - 128 = 72.
    EXPECT_EQ(pattern.cell(2, 0), 72);
    test::RecordingListener listener;
    test::runJob(sheet, listener, dir / "debug.txt");
    EXPECT_EQ(readBytes(dir / "seq.BIN"),
              std::string(pattern.image().begin(), pattern.image().end()));

    const OpenResult missing = openPatternFile((dir / "none.txt").string());
    EXPECT_FALSE(missing.pattern);
    EXPECT_EQ(missing.error, "Impossible d'ouvrir le fichier " + (dir / "none.txt").string());
}

// The table is indexed [page][step], but the text has a line per step and a column per page. The
// three cells set here therefore land at the start and end of the first row and in the fourth
// column of the last.
TEST(PatternFile, SavedSheetText)
{
    StepTable cells{};
    cells[0][0] = 1;
    cells[15][0] = kHoldMarker;
    cells[3][255] = 127;
    const std::string text = patternSheetText(defaultSheetHeader(), cells);
    const std::string header = "Page 0\tPage 1\tPage 2\tPage 3\tPage 4\tPage 5\tPage 6\tPage 7\t"
                               "Page 8\tPage 9\tPage 10\tPage 11\tPage 12\tPage 13\tPage 14\t"
                               "Page 15\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    // 33 characters: 16 fields of one character, 15 tabs and CR LF.
    EXPECT_EQ(text.substr(header.size(), 33), "1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t*\r\n");
    // 37 characters: the CR LF of the row before, then 35 for the last row, as 127 takes two
    // characters more than a 0.
    EXPECT_EQ(text.substr(text.size() - 37),
              "\r\n0\t0\t0\t127\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n");
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    // One header line and 256 steps, the last of them closed by CR LF too.
    EXPECT_EQ(lines, 257u);

    // A kept header of 255 characters or more would end its read before its line
    // feed, which the job would take for row 0: it is cut to stay one read.
    TempDir dir;
    // A value at step 0 shows a slip of rows: with the header's tail read as row 0, this 5 would
    // land on step 1.
    cells[0][0] = 5;
    const auto sheet = dir / "long.txt";
    ASSERT_EQ(savePatternSheet(sheet.string(), std::string(300, 'h'), cells, {}), std::nullopt);
    MemorySource source(readBytes(sheet));
    const std::optional<SheetCells> read = readSheetCells(source);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data, cells);
    EXPECT_EQ(read->header, std::string(254, 'h'));
}

TEST(PatternFile, NeverSavedOverAnImageOrAFileInUse)
{
    TempDir dir;
    const StepTable cells{};
    // Every name the table of forms gives an image, in either case, opens as
    // an image and never receives a sheet.
    std::mt19937 random(5);
    MemorySource sheet(test::randomSheet(random));
    const Image image = *imageOfSheet(sheet);
    for (const FileFormat& format : fileFormats()) {
        // Taken by value, since the upper-case pass rewrites it in place. The lower-case pass has
        // to come first, as nothing turns the letters back.
        for (std::string extension : format.extensions) {
            for (const bool upper : {false, true}) {
                if (upper)
                    std::transform(
                        extension.begin(), extension.end(), extension.begin(),
                        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                const auto target = dir / ("chip." + extension);
                SCOPED_TRACE(target.string());
                const std::string bytes = format.write(image, "chip.BIN");
                writeBytes(target, bytes);
                const OpenResult opened = openPatternFile(target.string());
                ASSERT_TRUE(opened.pattern) << opened.error;
                EXPECT_EQ(opened.pattern->origin, PatternOrigin::Dump);
                EXPECT_EQ(opened.pattern->differingCells, 0);
                // No file is listed as in use, so the refusal can't come from that rule.
                const std::optional<std::string> refused =
                    savePatternSheet(target.string(), "h", cells, {});
                ASSERT_TRUE(refused);
                EXPECT_NE(refused->find(target.string()), std::string::npos);
                EXPECT_EQ(readBytes(target), bytes);
            }
        }
    }

    // The same file under another name is still the file in use.
    const auto inUse = dir / "running.txt";
    writeBytes(inUse, "keep");
    const auto alias = dir / "alias.txt";
    // A hard link is a second name for the same file, so comparing the text of the two paths would
    // not find the match.
    std::filesystem::create_hard_link(inUse, alias);
    const std::optional<std::string> refused =
        savePatternSheet(alias.string(), "h", cells, {inUse.string()});
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("en cours d'utilisation"), std::string::npos);
    EXPECT_EQ(readBytes(inUse), "keep");
    EXPECT_EQ(savePatternSheet((dir / "other.txt").string(), "h", cells, {inUse.string()}),
              std::nullopt);
}

TEST(PatternFile, FailedSaveIsTold)
{
    TempDir dir;
    const auto sheet = dir / "missing" / "seq.txt";
    EXPECT_EQ(savePatternSheet(sheet.string(), "h", {}, {}),
              "Impossible d'enregistrer le fichier " + sheet.string());
}

// A dump is an image with no sheet beside it. Opening it yields the cells whose image comes
// nearest, and tells what still differs in cells, in bits and in the note.
TEST(PatternFile, DumpOpensAsItsNearestSheetWithTheDistanceTold)
{
    TempDir dir;
    std::mt19937 random(3);
    MemorySource sheet(test::randomSheet(random));
    const Image producible = *imageOfSheet(sheet);
    writeBytes(dir / "chip.hex", intelHexText(producible));
    const OpenResult exact = openPatternFile((dir / "chip.hex").string());
    ASSERT_TRUE(exact.pattern) << exact.error;
    EXPECT_EQ(exact.pattern->origin, PatternOrigin::Dump);
    // Images are compared, not cells, because different sheets can give one image: 200 and 72 in a
    // cell come out alike.
    EXPECT_EQ(Pattern(exact.pattern->cells).image(), producible);
    EXPECT_EQ(exact.pattern->differingCells, 0);
    EXPECT_NE(exact.pattern->note.find("redonne chaque octet"), std::string::npos);
    EXPECT_EQ(exact.pattern->header, defaultSheetHeader());

    // Random bytes: bit 7 set where no hold gives it.
    const Image noise = test::randomImage(5);
    writeBytes(dir / "noise.BIN", std::string(noise.begin(), noise.end()));
    const OpenResult near = openPatternFile((dir / "noise.BIN").string());
    ASSERT_TRUE(near.pattern) << near.error;
    EXPECT_GT(near.pattern->differingCells, 0);
    // A differing cell has at least one wrong bit, so the bit count can't fall below the cell
    // count.
    EXPECT_GE(near.pattern->differingBits, near.pattern->differingCells);
    EXPECT_NE(near.pattern->note.find(std::to_string(near.pattern->differingBits) + " bit(s) sur " +
                                      std::to_string(near.pattern->differingCells) + " octet(s)"),
              std::string::npos);

    writeBytes(dir / "short.bin", "abc");
    const OpenResult bad = openPatternFile((dir / "short.bin").string());
    EXPECT_FALSE(bad.pattern);
    // rfind from position 0 can match at the start alone, so a result of 0 means that the message
    // begins with the path.
    EXPECT_EQ(bad.error.rfind((dir / "short.bin").string(), 0), 0u);
}

} // namespace
} // namespace vellaro
