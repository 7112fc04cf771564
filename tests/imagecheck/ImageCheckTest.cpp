#include "CellAddress.h"
#include "ImageBuilder.h"
#include "ImageComparison.h"
#include "ImageDecoder.h"
#include "MemorySource.h"
#include "RandomSheet.h"
#include "SheetImage.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace vellaro {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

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
    EXPECT_GE(compared, 8);
}

TEST(ImageCheck, DecodedSheetConvertsBackIntoTheImage)
{
    std::mt19937 random(20261218);
    for (int round = 0; round < 200; ++round) {
        const Image image = imageOf(test::randomSheet(random));
        const DecodedSheet decoded = decodeImage(image);
        EXPECT_TRUE(decoded.unproducible.empty());
        ASSERT_EQ(imageOf(decoded.text), image) << "round " << round;
    }
}

TEST(ImageCheck, UnproducibleBytesBecomeTheNearestCell)
{
    std::mt19937 random(42);
    for (int round = 0; round < 50; ++round) {
        Image image;
        for (auto& byte : image)
            byte = static_cast<std::uint8_t>(random());
        const DecodedSheet decoded = decodeImage(image);
        Image expected = image;
        for (const UnproducibleCell& cell : decoded.unproducible) {
            EXPECT_EQ(cible(cell.page, cell.step), cell.address);
            EXPECT_EQ(std::popcount(static_cast<unsigned>(cell.byte ^ cell.written)), 1);
            expected[static_cast<std::size_t>(cell.address)] = cell.written;
        }
        EXPECT_FALSE(decoded.unproducible.empty());
        ASSERT_EQ(imageOf(decoded.text), expected);
    }
}

TEST(ImageCheck, DecodingNamesHoldsAndTheirFaults)
{
    Image image{};
    image[static_cast<std::size_t>(cible(0, 0))] = 5;
    image[static_cast<std::size_t>(cible(0, 1))] = 5 | 0x80;    // the hold of 5
    image[static_cast<std::size_t>(cible(0, 2))] = 0xFF;        // a hold after a hold
    image[static_cast<std::size_t>(cible(1, 0))] = 0x80;        // a hold at step 0
    image[static_cast<std::size_t>(cible(2, 1))] = 0x80 | 0x33; // after 0: no sheet gives it
    const DecodedSheet decoded = decodeImage(image);
    std::istringstream lines(decoded.text);
    std::string header, row0, row1, row2;
    std::getline(lines, header);
    std::getline(lines, row0);
    std::getline(lines, row1);
    std::getline(lines, row2);
    EXPECT_EQ(header.substr(0, 14), "page 0\tpage 1\t");
    EXPECT_EQ(row0.substr(0, 6), "5\t*\t0\t");
    EXPECT_EQ(row1.substr(0, 7), "*\t0\t51\t");
    EXPECT_EQ(row2.substr(0, 4), "*\t0\t");
    EXPECT_EQ(row0.back(), '\r');
    ASSERT_EQ(decoded.unproducible.size(), 1u);
    EXPECT_EQ(decoded.unproducible[0].page, 2);
    EXPECT_EQ(decoded.unproducible[0].step, 1);
    EXPECT_EQ(decoded.unproducible[0].written, 0x33);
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
        while (static_cast<int>(changed.size()) < count)
            changed.insert(
                {static_cast<int>(random() % kPages), static_cast<int>(random() % kSteps)});
        for (const auto& [page, step] : changed)
            found[static_cast<std::size_t>(cible(page, step))] ^=
                static_cast<std::uint8_t>(1 + random() % 255);
        std::set<std::pair<int, int>> reported;
        for (const CellDifference& d : compareImages(expected, found)) {
            EXPECT_EQ(cellAt(d.address).page, d.page);
            EXPECT_EQ(cellAt(d.address).step, d.step);
            reported.insert({d.page, d.step});
        }
        EXPECT_EQ(reported, changed);
    }
}

TEST(ImageCheck, DifferenceNamesSignalBitsAndTheHoldMarker)
{
    EXPECT_EQ(describeDifference({3, 5, 3077, 0x05, 0x87}),
              "page 3 step 5 address 0x0C05: expected 0x05, found 0x87; differing bits: 1 "
              "(signal), 7 (hold marker)");
    EXPECT_EQ(describeDifference({0, 1, 4, 0x85, 0x05}),
              "page 0 step 1 address 0x0004: expected 0x85, found 0x05; differing bits: 7 (hold "
              "marker)");
}

} // namespace
} // namespace vellaro
