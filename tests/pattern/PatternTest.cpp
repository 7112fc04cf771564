// SPDX-License-Identifier: MIT
#include "Pattern.h"
#include "ImageBuilder.h"
#include "SheetImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vellaro {
namespace {

// A short name keeps the rows of cells below readable. In the image, a hold gives the value shown
// before it plus 128, and a hold right after another hold gives 255.
constexpr std::uint8_t H = kHoldMarker;

/// Page 0's steps 0..7 given, every other cell 0.
StepTable firstSteps(const std::vector<std::uint8_t>& steps)
{
    // Zeroed first, so a short or empty list leaves the other steps at 0. The list may have at
    // most 256 entries, as the index isn't checked.
    StepTable cells{};
    for (std::size_t step = 0; step < steps.size(); ++step)
        cells[0][step] = steps[step];
    return cells;
}

std::vector<std::uint8_t> firstStepsOf(const Pattern& pattern, int count = 8)
{
    std::vector<std::uint8_t> steps;
    for (int step = 0; step < count; ++step)
        steps.push_back(pattern.cell(0, step));
    return steps;
}

// One row of the table below. before may be shorter than eight steps, but after needs all eight,
// since it is compared with the eight that firstStepsOf returns.
struct OperationCase {
    const char* name;
    std::vector<std::uint8_t> before;
    // Returns whether any cell changed, which the loop checks against the cells themselves.
    std::function<bool(Pattern&)> operation;
    std::vector<std::uint8_t> after;
};

TEST(Pattern, OperationsOnKnownCells)
{
    // The fields are first and last page, first and last line, first and last step, with both ends
    // included. Bit 0 of a cell is line d0.
    const CellRange d0Steps0To3{0, 0, 0, 0, 0, 3};
    const CellRange d2Steps0To7{0, 0, 2, 2, 0, 7};
    const CellRange d1d2Steps0To4{0, 0, 1, 2, 0, 4};
    const CellRange d0Steps0To4{0, 0, 0, 0, 0, 4};
    const OperationCase cases[] = {
        {"set 1",
         {0, 2, 0, 0, 0, 0, 0, 0},
         [&](Pattern& p) { return p.setBits(d0Steps0To3, true); },
         {1, 3, 1, 1, 0, 0, 0, 0}},
        {"set 0 on every line",
         {127, 5, H, 9, 0, 0, 0, 0},
         [](Pattern& p) { return p.setBits(CellRange::wholeSteps(0, 0, 0, 2), false); },
         {0, 0, 0, 9, 0, 0, 0, 0}},
        // A held step shows the step before; a change releases it with the bit changed.
        {"invert a hold",
         {5, H, 0, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.invert(CellRange::cell(0, 1, 1)); },
         {5, 7, 0, 0, 0, 0, 0, 0}},
        // A bit set where the held step already shows it leaves the hold.
        {"set on a hold that shows it",
         {1, H, 0, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.setBits(CellRange::cell(0, 0, 1), true); },
         {1, H, 0, 0, 0, 0, 0, 0}},
        {"clock period 4, 1 high, phase 1",
         {},
         [&](Pattern& p) {
             // High where (step - 1) mod 4 is below 1, so at steps 1 and 5; line d2 weighs 4.
             return p.clock(d2Steps0To7, {4, 1, 1});
         },
         {0, 4, 0, 0, 0, 4, 0, 0}},
        {"clock keeps other lines",
         {1, 1, 1, 1, 0, 0, 0, 0},
         [&](Pattern& p) {
             // Line d1 weighs 2 and goes high at steps 0 and 2, which turns the 1 there into 3. At
             // steps 1 and 3 it is low, and d0 keeps its 1.
             return p.clock(CellRange{0, 0, 1, 1, 0, 3}, {2, 1, 0});
         },
         {3, 1, 3, 1, 0, 0, 0, 0}},
        // d1 is the bus's bit 0: 3, 2, 1, 0, 3 on two lines.
        {"counter down from 3",
         {},
         [&](Pattern& p) {
             // The count shifted up by one line gives the cells: 3, 2, 1, 0 become 6, 4, 2, 0.
             // Below 0 it wraps to 3, the largest count on two lines.
             return p.counter(d1d2Steps0To4, {3, true, 1});
         },
         {6, 4, 2, 0, 6, 0, 0, 0}},
        {"counter up every 2 steps",
         {},
         [&](Pattern& p) {
             // The count moves on after two steps: 0, 0, 1, 1, 2, doubled because the bus starts
             // at d1.
             return p.counter(d1d2Steps0To4, {0, false, 2});
         },
         {0, 0, 2, 2, 4, 0, 0, 0}},
        {"shift right filling 0",
         {1, 1, 0, 0, 1, 0, 0, 0},
         [&](Pattern& p) {
             // d0 reads 1, 1, 0, 0, 1. The two first bits move to steps 2 and 3, zeros fill steps
             // 0 and 1, and the 1 at step 4 falls out of the range.
             return p.shift(d0Steps0To4, {2, false, false});
         },
         {0, 0, 1, 1, 0, 0, 0, 0}},
        {"shift left rotating",
         {1, 0, 0, 0, 3, 0, 0, 0},
         [&](Pattern& p) {
             // The 1 at step 0 comes round to step 4, and the one at step 4 moves to step 3. Step
             // 4 stays 3 because its d1 lies outside the range and isn't moved.
             return p.shift(d0Steps0To4, {1, true, true});
         },
         {0, 0, 0, 1, 3, 0, 0, 0}},
        {"shift by more than the range",
         {1, 1, 1, 0, 0, 0, 0, 0},
         [&](Pattern& p) {
             // Nine places over five steps push all the bits out, leaving the fill value.
             return p.shift(d0Steps0To4, {9, false, false});
         },
         {0, 0, 0, 0, 0, 0, 0, 0}},
        // A hold after a hold writes 255: a range holds its first step's value
        // with the marker on every other step.
        {"hold on",
         {5, 6, 7, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.setHold(CellRange::wholeSteps(0, 0, 1, 2), true); },
         {5, H, 5, 0, 0, 0, 0, 0}},
        {"hold on a longer range",
         {5, 6, 7, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.setHold(CellRange::wholeSteps(0, 0, 1, 5), true); },
         {5, H, 5, H, 5, H, 0, 0}},
        {"hold on one step after a hold is a hold",
         {5, H, 0, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.setHold(CellRange::wholeSteps(0, 0, 2, 2), true); },
         {5, H, H, 0, 0, 0, 0, 0}},
        // Released steps keep what they showed: the first shows 5, the chain all ones.
        {"hold off keeps what was shown",
         {5, H, H, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.setHold(CellRange::wholeSteps(0, 0, 1, 2), false); },
         {5, 5, 127, 0, 0, 0, 0, 0}},
        {"toggle a mixed run holds it",
         {5, H, 7, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.toggleHold(CellRange::wholeSteps(0, 0, 1, 2)); },
         {5, H, 5, 0, 0, 0, 0, 0}},
        {"toggle a chain of holds holds it as meant",
         {5, H, H, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.toggleHold(CellRange::wholeSteps(0, 0, 1, 2)); },
         {5, H, 5, 0, 0, 0, 0, 0}},
        {"toggle a held run releases it",
         {5, H, 5, H, 0, 0, 0, 0},
         [](Pattern& p) { return p.toggleHold(CellRange::wholeSteps(0, 0, 1, 3)); },
         {5, 5, 5, 5, 0, 0, 0, 0}},
        {"hold at step 0 shows 0",
         {H, 3, 0, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.setHold(CellRange::wholeSteps(0, 0, 0, 0), false); },
         {0, 3, 0, 0, 0, 0, 0, 0}},
        {"nothing to change",
         {1, 0, 0, 0, 0, 0, 0, 0},
         [](Pattern& p) { return p.setBits(CellRange::cell(0, 0, 0), true); },
         {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern pattern(firstSteps(c.before));
        // Read back from the pattern instead of taken from the row, so an empty or short list
        // becomes eight cells and can be compared with after.
        const std::vector<std::uint8_t> before = firstStepsOf(pattern);
        EXPECT_EQ(c.operation(pattern), before != c.after);
        EXPECT_EQ(firstStepsOf(pattern), c.after);
        // The image the pattern holds must equal one built afresh from its cells, on all pages and
        // not just the eight steps listed.
        EXPECT_EQ(pattern.image(), imageOfTable(pattern.cells()));
    }
}

TEST(Pattern, ImageIsTheBuildersWithHoldsCarried)
{
    Pattern pattern(firstSteps({5, H, H, 200, H}));
    EXPECT_EQ(pattern.cell(0, 3), 72) << "a value past 127 keeps what the image holds";
    // 5 + 128 = 133 for the first hold; the hold that follows it gives 255 whatever was shown.
    EXPECT_EQ(pattern.byte(0, 1), 133);
    EXPECT_EQ(pattern.byte(0, 2), 255);
    EXPECT_EQ(pattern.byte(0, 4), 200) << "the hold after 200 gives the same byte after 72";

    // A change before a run of holds carries into the run, as the image does.
    pattern.setBits(CellRange::cell(0, 1, 0), true);
    // Setting d1 at step 0 turns 5 into 7, so the held byte at step 1 becomes 7 + 128 = 135. shown
    // gives the 7 without the high bit.
    EXPECT_EQ(pattern.byte(0, 1), 135);
    EXPECT_EQ(pattern.shown(0, 1), 7);

    Pattern heldFirst(firstSteps({H}));
    // With no step before it, a hold at step 0 shows 0, so its byte is 0 + 128.
    EXPECT_EQ(heldFirst.byte(0, 0), 128);
}

TEST(Pattern, WholeStepsAcrossPages)
{
    Pattern pattern;
    EXPECT_TRUE(pattern.setBits(CellRange::wholeSteps(2, 4, 10, 11), true));
    // Steps 9 and 12 lie just outside the range, as do pages 1 and 5, so an edge off by one shows
    // up.
    for (int page = 0; page < kPages; ++page)
        for (int step = 9; step <= 12; ++step)
            EXPECT_EQ(pattern.cell(page, step),
                      page >= 2 && page <= 4 && step >= 10 && step <= 11 ? 127 : 0)
                << page << " " << step;
    const CellRange spanned = CellRange::spanning(4, 6, 11, 2, 1, 10);
    EXPECT_EQ(spanned, CellRange::wholeSteps(2, 4, 10, 11));
    EXPECT_EQ(CellRange::spanning(3, 5, 0, 3, 2, 4), (CellRange{3, 3, 2, 5, 0, 4}));
}

TEST(Pattern, EveryOperationIsOneUndoStep)
{
    Pattern pattern;
    EXPECT_FALSE(pattern.canUndo());
    EXPECT_FALSE(pattern.modified());
    pattern.clock(CellRange{0, 0, 0, 0, 0, 255}, {2, 1, 0});
    const StepTable clocked = pattern.cells();
    // Touches 21 steps on all sixteen pages, yet the single undo below has to take it all back.
    pattern.setHold(CellRange::wholeSteps(0, 15, 100, 120), true);
    const StepTable held = pattern.cells();
    // The saved mark belongs to this point of the history: undoing moves away from it and redoing
    // comes back to it.
    pattern.markSaved();
    EXPECT_FALSE(pattern.modified());

    ASSERT_TRUE(pattern.undo());
    EXPECT_EQ(pattern.cells(), clocked);
    EXPECT_TRUE(pattern.modified());
    ASSERT_TRUE(pattern.undo());
    EXPECT_EQ(pattern.cells(), StepTable{});
    EXPECT_FALSE(pattern.undo());
    ASSERT_TRUE(pattern.redo());
    ASSERT_TRUE(pattern.redo());
    EXPECT_EQ(pattern.cells(), held);
    EXPECT_FALSE(pattern.modified()) << "redone back to the saved state";
    EXPECT_FALSE(pattern.redo());
    EXPECT_EQ(pattern.image(), imageOfTable(held));

    // A new edit after an undo drops what could have been redone.
    pattern.undo();
    // This edit takes the place of the undone hold, and the saved state goes with it. The next
    // undo returns to the clocked cells, but no undo or redo can now reach what was saved.
    pattern.invert(CellRange::cell(5, 3, 3));
    EXPECT_FALSE(pattern.canRedo());
    EXPECT_TRUE(pattern.modified());
    pattern.undo();
    EXPECT_EQ(pattern.cells(), clocked);
    EXPECT_TRUE(pattern.modified()) << "the saved state was dropped with the redo";
}

// The text has a row per step and a column per page, with tabs between fields, CR LF after each
// row and * for a hold.
TEST(Pattern, CopyAndPasteAsSpreadsheetText)
{
    Pattern pattern(firstSteps({1, H, 127}));
    const CellRange block = CellRange::wholeSteps(0, 1, 0, 2);
    const std::string text = pattern.copy(block);
    EXPECT_EQ(text, "1\t0\r\n*\t0\r\n127\t0\r\n");

    Pattern target;
    Pattern::PasteExtent extent;
    // Rows go to steps 254 and 255 and columns to pages 14 and 15, so two of the three rows fit
    // and both columns do.
    EXPECT_TRUE(target.paste(14, 254, text, &extent));
    EXPECT_EQ(target.cell(14, 254), 1);
    EXPECT_EQ(target.cell(14, 255), H);
    EXPECT_EQ(target.cell(15, 254), 0);
    EXPECT_EQ(extent.steps, 2);
    EXPECT_EQ(extent.stepsLeftOut, 1) << "the third row falls past step 255";
    EXPECT_EQ(extent.pagesLeftOut, 0);
    // The same extent is passed again: its counts describe this paste alone and don't add up with
    // the last one.
    target.paste(15, 0, text, &extent);
    EXPECT_EQ(extent.steps, 3);
    EXPECT_EQ(extent.stepsLeftOut, 0);
    EXPECT_EQ(extent.pagesLeftOut, 1) << "the second column falls past page 15";

    // A spreadsheet's rows: LF ends, empty fields leave their cells, numbers as a sheet reads them.
    Pattern sheetLike(firstSteps({9, 9, 9}));
    sheetLike.paste(0, 0, "\t300\n*7\t-1\n200");
    EXPECT_EQ(sheetLike.cell(0, 0), 9);
    // 300 is taken modulo 256, which leaves 44, already below 128.
    EXPECT_EQ(sheetLike.cell(1, 0), 44);
    EXPECT_EQ(sheetLike.cell(0, 1), H);
    EXPECT_EQ(sheetLike.cell(1, 1), H);
    // The last row counts even without a line end, and 200 - 128 = 72.
    EXPECT_EQ(sheetLike.cell(0, 2), 72);

    Pattern cutFrom(firstSteps({7, H, 7}));
    // The text carries whole cells although the range covers just d0 and d1. Clearing those lines
    // takes 7 to 4, and the held step, which showed 7, is released with 4 as well.
    EXPECT_EQ(cutFrom.cut(CellRange{0, 0, 0, 1, 0, 2}), "7\r\n*\r\n7\r\n");
    EXPECT_EQ(firstStepsOf(cutFrom, 3), (std::vector<std::uint8_t>{4, 4, 4}));
}

} // namespace
} // namespace vellaro
