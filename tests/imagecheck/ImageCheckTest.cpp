// SPDX-License-Identifier: MIT
#include "CellAddress.h"
#include "ImageBuilder.h"
#include "ImageComparison.h"
#include "ImageDecoder.h"
#include "MemorySource.h"
#include "RandomSheet.h"
#include "SheetImage.h"
#include "SheetText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace vellaro {
namespace {

namespace fs = std::filesystem;

// Plays sheet-to-image conversion, image decoding and image comparison against each other.
// imageOf() turns sheet text into an image and decodeImage() turns an image into sheet text, so a
// round trip must come back to the same bytes, or to the nearest ones a sheet can give. Stored
// sheets and images anchor the first direction, and a search through all short pages anchors the
// second. The random engines have constant seeds, so a failing round can be repeated.
std::string fileBytes(const fs::path& path)
{
    // Binary mode keeps line ends and other bytes as stored; a text stream may translate them on
    // some platforms, and the comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A sheet that gives no image is recorded as a failure and replaced by a zeroed image, so the
// caller goes on. ASSERT cannot be used here, because it returns without a value.
Image imageOf(const std::string& sheet)
{
    MemorySource source(sheet);
    const std::optional<Image> image = imageOfSheet(source);
    EXPECT_TRUE(image.has_value());
    return image.value_or(Image{});
}

TEST(ImageCheck, InMemoryImageIsTheJobsImage)
{
    const fs::path data(VELLARO_TEST_DATA_DIR);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(data / "sheets")) {
        // For a sheet a.txt the image a.txt.BIN is preferred, then a.BIN. A sheet with neither is
        // passed over.
        const fs::path expected = data / "expected" / (entry.path().filename().string() + ".BIN");
        const fs::path noExtension = data / "expected" / (entry.path().stem().string() + ".BIN");
        const fs::path image = fs::exists(expected) ? expected : noExtension;
        if (!fs::exists(image))
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Image built = imageOf(fileBytes(entry.path()));
        EXPECT_EQ(std::string(built.begin(), built.end()), fileBytes(image));
        ++compared;
    }
    // Without this floor the test would pass when no expected image was found at all.
    EXPECT_GE(compared, 8);
}

// The job keeps no image of a sheet it cannot read to its end, even where the
// failure falls after the last step, so neither does the image in memory.
TEST(ImageCheck, NoImageOfASheetThatCannotBeReadToItsEnd)
{
    std::string sheet = "header\n";
    for (int row = 0; row < 300; ++row)
        sheet += "1\t2\n";
    // The sheet has 7 + 300 * 4 = 1207 bytes. Offset 3 lies in the header, 800 in row 198, and
    // 1206 is the last byte, well past the 256 rows that fill an image.
    for (const std::size_t failAfter : {std::size_t{3}, std::size_t{4 * 200}, sheet.size() - 1}) {
        MemorySource failing(sheet, 64, failAfter);
        EXPECT_EQ(imageOfSheet(failing), std::nullopt) << failAfter;
    }
    // The same sheet read without a failure shows that its 300 rows are not what made the
    // conversions above fail.
    MemorySource whole(sheet, 64);
    EXPECT_TRUE(imageOfSheet(whole).has_value());
}

TEST(ImageCheck, DecodedSheetConvertsBackIntoTheImage)
{
    std::mt19937 random(20261218);
    for (int round = 0; round < 200; ++round) {
        const Image image = imageOf(test::randomSheet(random));
        const DecodedSheet decoded = decodeImage(image);
        EXPECT_TRUE(decoded.unproducible.empty());
        // Images are compared, not texts, since different sheets can give one image: cells 200 and
        // 72 both write 0x48.
        ASSERT_EQ(imageOf(decoded.text), image) << "round " << round;
    }
}

// The bytes a page of raw cells gives, as the image builder writes them.
std::vector<std::uint8_t> pageBytes(const std::vector<std::uint8_t>& cells)
{
    // Only page 0 is filled. The cells must fit in one page, as std::copy does not check where the
    // destination ends.
    StepTable data{};
    std::copy(cells.begin(), cells.end(), data[0].begin());
    std::vector<std::uint8_t> bytes;
    for (std::size_t step = 0; step < cells.size(); ++step)
        bytes.push_back(EncodeStep(data, 0, static_cast<int>(step)));
    return bytes;
}

// Counts differing bits first and differing cells second. Pairs compare in that order, so std::min
// prefers fewer bits and uses cells to break a tie. b must be at least as long as a.
std::pair<int, int> distance(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    int bits = 0, cells = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
        bits += d;
        cells += d > 0;
    }
    return {bits, cells};
}

TEST(ImageCheck, NearestPageIsTheOptimumOfEveryShortPage)
{
    // Bytes drawn from values that holds and their neighbours give, so that
    // the cases where a hold's step before matters are common.
    const std::uint8_t palette[] = {0, 1, 5, 0x7F, 0x80, 0x81, 0x85, 0x84, 0xC5, 0xFE, 0xFF, 0x33};
    std::mt19937 random(13);
    for (int round = 0; round < 40; ++round) {
        // The search grows 256-fold with each step: three steps mean 2^24 pages, so only the first
        // six rounds have them. Later rounds alternate between one step and two.
        const std::size_t steps = round < 6 ? 3 : 1 + round % 2;
        std::vector<std::uint8_t> bytes(steps);
        for (auto& byte : bytes)
            byte = random() % 4 == 0 ? static_cast<std::uint8_t>(random())
                                     : palette[random() % std::size(palette)];
        // Every raw page of that length; the byte rule inline, for speed.
        std::pair<int, int> optimum{1 << 20, 0};
        // Each number packs one page, a byte per step with step 0 lowest, so counting up visits
        // every possible page of this length once.
        for (std::size_t combination = 0; combination < (std::size_t{1} << (8 * steps));
             ++combination) {
            int bits = 0, cells = 0;
            unsigned before = 0;
            for (std::size_t step = 0; step < steps; ++step) {
                const unsigned raw = (combination >> (8 * step)) & 0xFF;
                // A cell of 255 is a hold: it repeats the raw cell before it with bit 7 set. Other
                // cells lose bit 7. Cells 5, 255, 255 write 0x05, 0x85, 0xFF; the last is 0xFF
                // because the cell before it is the raw 255, not the 5 it stands for. A hold at
                // step 0 writes 0x80.
                const unsigned written = raw == 255 ? (before | 0x80) : (raw & 0x7F);
                const int d = std::popcount(written ^ bytes[step]);
                bits += d;
                cells += d > 0;
                before = raw;
            }
            optimum = std::min(optimum, std::make_pair(bits, cells));
        }
        const PageDecoding decoding = nearestPage(bytes);
        SCOPED_TRACE(testing::PrintToString(bytes));
        ASSERT_EQ(decoding.cells.size(), steps);
        // Several pages may be equally near, so the distance is compared and not the cells. The
        // next check holds the decoder's own counts to the same optimum.
        EXPECT_EQ(distance(pageBytes(decoding.cells), bytes), optimum);
        EXPECT_EQ(std::make_pair(decoding.differingBits, decoding.differingCells), optimum);
    }
}

TEST(ImageCheck, WornImagesDecodeNoFartherThanTheirWear)
{
    std::mt19937 random(42);
    for (int round = 0; round < 30; ++round) {
        const Image original = imageOf(test::randomSheet(random));
        Image worn = original;
        const int flips = static_cast<int>(random() % 20);
        // Two flips can hit the same bit and cancel out, so the wear is measured from the images
        // below, not taken from the number of flips.
        for (int flip = 0; flip < flips; ++flip)
            worn[random() % kImageSize] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        const DecodedSheet decoded = decodeImage(worn);
        const Image back = imageOf(decoded.text);
        int bits = 0, cells = 0;
        // The decoded sheet must give the worn image back except in the cells reported as
        // unproducible, where it gives the byte in written.
        Image expected = worn;
        for (const UnproducibleCell& cell : decoded.unproducible) {
            EXPECT_EQ(cible(cell.page, cell.step), cell.address);
            EXPECT_EQ(worn[static_cast<std::size_t>(cell.address)], cell.byte);
            bits += std::popcount(static_cast<unsigned>(cell.byte ^ cell.written));
            ++cells;
            expected[static_cast<std::size_t>(cell.address)] = cell.written;
        }
        ASSERT_EQ(back, expected) << "round " << round;
        EXPECT_EQ(decoded.differingBits, bits);
        EXPECT_EQ(decoded.differingCells, cells);
        int wear = 0;
        for (std::size_t i = 0; i < kImageSize; ++i)
            wear += std::popcount(static_cast<unsigned>(worn[i] ^ original[i]));
        // The unworn image comes from a sheet and lies exactly this many bits away, so the nearest
        // producible image cannot be farther.
        EXPECT_LE(decoded.differingBits, wear);
    }
}

TEST(ImageCheck, DecodingNamesHoldsAndTheirFaults)
{
    Image image{};
    image[static_cast<std::size_t>(cible(0, 0))] = 5;
    image[static_cast<std::size_t>(cible(0, 1))] = 5 | 0x80;    // the hold of 5
    image[static_cast<std::size_t>(cible(0, 2))] = 0xFF;        // a hold after a hold
    image[static_cast<std::size_t>(cible(0, 3))] = 0xFF;        // and after that one
    image[static_cast<std::size_t>(cible(0, 4))] = 0x7F;
    image[static_cast<std::size_t>(cible(0, 5))] = 0xFF;        // the hold of 127 or of a hold
    image[static_cast<std::size_t>(cible(1, 0))] = 0x80;        // a hold at step 0
    image[static_cast<std::size_t>(cible(1, 1))] = 0x48;
    image[static_cast<std::size_t>(cible(1, 2))] = 0xC8;        // the hold of 200 or of 72
    // A hold of 0 would give 0x80, four bits away from 0xB3, while a plain 0x33 is one bit away.
    // The decoder therefore picks cell 51 and reports the byte.
    image[static_cast<std::size_t>(cible(2, 1))] = 0x80 | 0x33; // after 0: no sheet gives it
    const DecodedSheet decoded = decodeImage(image);
    std::istringstream lines(decoded.text);
    std::string header, row[6];
    std::getline(lines, header);
    for (std::string& line : row)
        std::getline(lines, line);
    EXPECT_EQ(header, defaultSheetHeader() + "\r");
    // Fourteen characters cover the first two column titles with their tabs.
    EXPECT_EQ(header.substr(0, 14), "Page 0\tPage 1\t");
    EXPECT_EQ(row[0].substr(0, 6), "5\t*\t0\t");
    // Row 1 across the pages: a hold on page 0, 0x48 as 72 on page 1, and 0x33 as 51 on page 2.
    EXPECT_EQ(row[1].substr(0, 8), "*\t72\t51\t");
    EXPECT_EQ(row[2].substr(0, 6), "*\t*\t0\t");
    EXPECT_EQ(row[3].substr(0, 4), "*\t0\t");
    EXPECT_EQ(row[4].substr(0, 6), "127\t0\t");
    EXPECT_EQ(row[5].substr(0, 4), "*\t0\t");
    // getline() removes only the line feed, so the carriage return left here shows that rows end
    // in CR LF.
    EXPECT_EQ(row[0].back(), '\r');
    ASSERT_EQ(decoded.unproducible.size(), 1u);
    EXPECT_EQ(decoded.unproducible[0].page, 2);
    EXPECT_EQ(decoded.unproducible[0].step, 1);
    EXPECT_EQ(decoded.unproducible[0].written, 0x33);
    EXPECT_EQ(decoded.differingBits, 1);
    EXPECT_EQ(decoded.differingCells, 1);
}

TEST(ImageCheck, ComparisonNamesExactlyTheChangedCells)
{
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        Image expected;
        for (auto& byte : expected)
            byte = static_cast<std::uint8_t>(random());
        Image found = expected;
        std::set<std::pair<int, int>> changed;
        const int count = static_cast<int>(random() % 40);
        // The set drops repeated cells, so the loop runs until it holds count different ones.
        while (static_cast<int>(changed.size()) < count)
            changed.insert(
                {static_cast<int>(random() % kPages), static_cast<int>(random() % kSteps)});
        // The mask lies between 1 and 255, never 0, so each chosen byte really changes.
        for (const auto& [page, step] : changed)
            found[static_cast<std::size_t>(cible(page, step))] ^=
                static_cast<std::uint8_t>(1 + random() % 255);
        std::set<std::pair<int, int>> reported;
        for (const CellDifference& d : compareImages(expected, found)) {
            // The reported address must lead back to the reported page and step.
            EXPECT_EQ(cellAt(d.address).page, d.page);
            EXPECT_EQ(cellAt(d.address).step, d.step);
            reported.insert({d.page, d.step});
        }
        // Equal sets rule out both a missed cell and a cell named without a change.
        EXPECT_EQ(reported, changed);
    }
}

TEST(ImageCheck, DifferenceNamesSignalBitsAndTheHoldMarker)
{
    // 0x05 ^ 0x87 is 0x82, so bits 1 and 7 differ, and 3077 is 0x0C05. In the second case the XOR
    // is 0x80, which leaves the hold marker alone.
    EXPECT_EQ(describeDifference({3, 5, 3077, 0x05, 0x87}),
              "page 3, pas 5, adresse 0x0C05 : attendu 0x05, lu 0x87 ; bits qui diffèrent : 1 "
              "(signal), 7 (marqueur de maintien)");
    EXPECT_EQ(describeDifference({0, 1, 4, 0x85, 0x05}),
              "page 0, pas 1, adresse 0x0004 : attendu 0x85, lu 0x05 ; bits qui diffèrent : 7 "
              "(marqueur de maintien)");
}

} // namespace
} // namespace vellaro
