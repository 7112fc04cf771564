// SPDX-License-Identifier: MIT
#include "ImageBuilder.h"
#include "DebugTrace.h"

#include <gtest/gtest.h>

#include <set>

namespace vellaro {
namespace {

// Checks how a table of pages and steps becomes a 4096-byte image: cible picks the address of a
// cell, EncodeStep works out its byte, and buildImage puts the two together over the whole table.
// The first two are tested alone, so a failure in the last group with the others passing points to
// the way they are combined.
struct CibleCase {
    int page, step, address;
};

TEST(Cible, ReferenceAddresses)
{
    // The single-bit rows fix where each page and step bit goes, and the mixed rows add them up:
    // page 3, step 5 is 1024 + 2048 + 4 + 1 = 3077.
    const CibleCase cases[] = {
        {0, 1, 4},    {0, 2, 2},       {0, 4, 1},      {0, 8, 128},  {0, 16, 64}, {0, 32, 16},
        {0, 64, 8},   {0, 128, 32},    {1, 0, 1024},   {2, 0, 2048}, {4, 0, 512}, {8, 0, 256},
        {3, 5, 3077}, {15, 255, 4095}, {7, 200, 3752}, {0, 0, 0},    {0, 3, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cible(c.page, c.step), c.address) << "page " << c.page << " step " << c.step;
}

TEST(Cible, IsOneToOneOverAllCells)
{
    std::set<int> seen;
    for (int page = 0; page < kPages; ++page)
        for (int step = 0; step < kSteps; ++step) {
            const int address = cible(page, step);
            ASSERT_GE(address, 0);
            ASSERT_LT(address, 4096);
            seen.insert(address);
        }
    // 4096 different addresses, all from 0 to 4095, leave no byte of the image without a cell.
    EXPECT_EQ(seen.size(), 4096u);
}

TEST(Cible, UsesOnlyTheLowBitsOfPageAndStep)
{
    EXPECT_EQ(cible(16 + 3, 256 + 5), cible(3, 5));
}

struct EncodeCase {
    const char* what;
    std::uint8_t before, cell;
    int step;
    std::uint8_t expected;
};

TEST(EncodeStep, ByteRule)
{
    // A plain value loses bit 7, so 200 becomes 72. A 255 repeats the step before with bit 7 set:
    // 5 gives 133, and 200, which has the bit already, stays 200.
    const EncodeCase cases[] = {
        {"plain value", 0, 5, 1, 5},
        {"top bit dropped", 0, 200, 1, 72},
        {"254 loses its top bit", 0, 254, 1, 126},
        {"127 kept", 0, 127, 1, 127},
        {"hold after 5", 5, 255, 1, 133},
        {"hold after 200", 200, 255, 1, 200},
        {"hold after hold", 255, 255, 1, 255},
        {"hold after 0", 0, 255, 1, 128},
        {"hold at step 0 counts the step before as 0", 0, 255, 0, 128},
    };
    for (const auto& c : cases) {
        StepTable data{};
        // Step 0 has no cell before it in the page, and the index would be -1.
        if (c.step > 0)
            data[3][c.step - 1] = c.before;
        data[3][c.step] = c.cell;
        EXPECT_EQ(EncodeStep(data, 3, c.step), c.expected) << c.what;
    }
}

TEST(EncodeStep, HoldAtStepZeroIgnoresOtherPages)
{
    StepTable data{};
    data[0][0] = kHoldMarker;
    data[1][0] = kHoldMarker;
    // Taken by mistake as the step before, 77 would make the second result 205 instead of 128.
    data[0][255] = 77; // the cell built just before page 1's step 0
    EXPECT_EQ(EncodeStep(data, 0, 0), 128);
    EXPECT_EQ(EncodeStep(data, 1, 0), 128);
}

TEST(BuildImage, PlacesEncodedCellsAndIsRepeatable)
{
    StepTable data{};
    data[0][0] = 5;
    data[0][1] = 255;
    data[7][200] = 200;
    data[2][9] = 255;
    data[2][10] = 255;
    DebugTrace noTrace;
    Image first{};
    buildImage(data, first, noTrace);
    EXPECT_EQ(first[0], 5);
    EXPECT_EQ(first[4], 133);
    EXPECT_EQ(first[3752], 72);
    // The hold looks at the raw cell before it, 255, and not at that cell's encoded byte, 128,
    // which would give 128 here.
    EXPECT_EQ(first[cible(2, 10)], 255);
    EXPECT_EQ(first[cible(2, 9)], 128);

    Image second;
    // Starting from other bytes than the first image shows up any address that buildImage fails to
    // write.
    second.fill(0xAA);
    buildImage(data, second, noTrace);
    EXPECT_EQ(first, second);
}

TEST(BuildImage, AllZeroTableGivesAllZeroImage)
{
    StepTable data{};
    Image image;
    image.fill(0xFF);
    DebugTrace noTrace;
    buildImage(data, image, noTrace);
    EXPECT_EQ(image, Image{});
}

} // namespace
} // namespace vellaro
