// SPDX-License-Identifier: MIT
#include "Diagram.h"
#include "ImageBuilder.h"
#include "Palette.h"
#include "SheetFindings.h"
#include "StepDetails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

namespace vellaro {
namespace {

using namespace diagram;

// Builds diagrams from images with a few known bytes and checks the edges, traces, rectangles,
// texts and hit results that come out. Bit n of the byte at cible(page, step) is the level of lane
// n at that step, and lane 7 is the hold lane. The tests write bytes through put, pass the image
// to buildDiagram, then pick out one lane or one style with the lookup helpers, which keep the
// diagram's own order. The last two tests leave diagrams aside and check the palette's colour
// conversions and the text that describes one step.
void put(Image& image, int page, int step, std::uint8_t byte)
{
    image[static_cast<std::size_t>(cible(page, step))] = byte;
}

// Keeps the order of diagram.edges, which the random-image test needs: it walks the result once,
// step by step, and never looks back.
std::vector<DiagramEdge> edgesOf(const Diagram& diagram, int page, int lane)
{
    std::vector<DiagramEdge> found;
    for (const DiagramEdge& edge : diagram.edges)
        if (edge.page == page && edge.lane == lane)
            found.push_back(edge);
    return found;
}

// The reference points into diagram.lines, so the diagram must be a named object that outlives it,
// not a temporary.
const DiagramPolyline& traceOf(const Diagram& diagram, int page, int lane)
{
    const auto it = std::find_if(diagram.lines.begin(), diagram.lines.end(), [&](const auto& line) {
        return line.page == page && line.lane == lane;
    });
    EXPECT_NE(it, diagram.lines.end());
    return *it;
}

// The pointers lead into diagram.rects and die with the diagram. Called on a temporary diagram,
// only the size of the result may be used, and only within the same expression.
std::vector<const DiagramRect*> rectsOf(const Diagram& diagram, DiagramStyle style)
{
    std::vector<const DiagramRect*> found;
    for (const DiagramRect& rect : diagram.rects)
        if (rect.style == style)
            found.push_back(&rect);
    return found;
}

TEST(Diagram, AllZeroImageIsSixteenPagesOfFlatLowTraces)
{
    const Diagram diagram = buildDiagram(Image{});
    EXPECT_TRUE(diagram.edges.empty());
    EXPECT_TRUE(diagram.rects.empty());
    ASSERT_EQ(diagram.pages.size(), 16u);
    EXPECT_DOUBLE_EQ(diagram.height, 16 * kPageHeight);
    // Label column, then 256 steps of equal width, then the right margin: stepX(256) is therefore
    // the right end of step 255, where each trace stops.
    EXPECT_DOUBLE_EQ(diagram.width, kLabelWidth + 256 * kStepWidth + kRightMargin);
    for (int page = 0; page < kPages; ++page)
        for (int lane = 0; lane < kLanes; ++lane) {
            const DiagramPolyline& trace = traceOf(diagram, page, lane);
            // With no edge to draw, a trace is just its two end points at the same height.
            ASSERT_EQ(trace.points.size(), 2u);
            EXPECT_DOUBLE_EQ(trace.points[0].x, diagram.stepX(0));
            EXPECT_DOUBLE_EQ(trace.points[1].x, diagram.stepX(256));
            EXPECT_DOUBLE_EQ(trace.points[0].y, trace.points[1].y);
            EXPECT_EQ(trace.style, lane == kHoldLane ? DiagramStyle::Hold : DiagramStyle::Signal);
        }
}

TEST(Diagram, KnownImageGivesKnownEdgesWhereTheBitsChange)
{
    Image image{};
    put(image, 0, 0, 0x01);   // d0 high from the start
    put(image, 0, 1, 0x00);   // d0 falls
    put(image, 0, 3, 0x85);   // a held step: d0, d2 and hold rise
    put(image, 0, 4, 0x85);   // unchanged: no edge
    put(image, 3, 255, 0x40); // d6 rises on the last step of page 3
    const Diagram diagram = buildDiagram(image);

    // Each entry is page, lane, step and whether the lane rises. The order counts too: by page,
    // then lane, then step. 0x85 sets bits 0, 2 and 7, so those lanes rise at step 3 and fall at
    // step 5, where the byte is 0 again. The high level of d0 at step 0 is a starting level and
    // gives no edge, and d6 of page 3 has no fall because its page ends with step 255.
    const std::vector<DiagramEdge> expected = {
        {0, 0, 1, false}, {0, 0, 3, true}, {0, 0, 5, false}, {0, 2, 3, true},
        {0, 2, 5, false}, {0, 7, 3, true}, {0, 7, 5, false}, {3, 6, 255, true},
    };
    EXPECT_EQ(diagram.edges, expected);

    // The trace starts high and draws each edge as a vertical stroke at its step.
    const DiagramPolyline& d0 = traceOf(diagram, 0, 0);
    // Two end points plus two points for each of the edges at steps 1, 3 and 5, so 8.
    ASSERT_EQ(d0.points.size(), 2u + 2 * 3);
    const double high = d0.points[0].y;
    // Point 2 is the bottom of the fall at step 1. As y grows downwards, the low level has the
    // larger y and low - high is positive.
    const double low = d0.points[2].y;
    EXPECT_DOUBLE_EQ(low - high, kLevelHeight);
    EXPECT_DOUBLE_EQ(d0.points[1].x, diagram.stepX(1));
    EXPECT_DOUBLE_EQ(d0.points[2].x, diagram.stepX(1));
    EXPECT_DOUBLE_EQ(d0.points[1].y, high);

    // The held steps 3 and 4 are one shaded run.
    const auto held = rectsOf(diagram, DiagramStyle::HeldSteps);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_DOUBLE_EQ(held[0]->x, diagram.stepX(3));
    // The run covers both held steps and stops where step 5 begins, since the byte there has no
    // hold bit.
    EXPECT_DOUBLE_EQ(held[0]->width, 2 * kStepWidth);
}

// The edges alone must rebuild every bit of the image: the picture shows what
// the chip plays, whatever the byte.
TEST(Diagram, EdgesRebuildEveryBitOfARandomImage)
{
    // A fixed seed gives the same image on each run, so a failure can be repeated.
    std::mt19937 random(9);
    Image image{};
    // About three bytes in four are 0x55, which gives the lanes flat stretches between their
    // changes; wholly random bytes would flip a lane at about every second step.
    for (auto& byte : image)
        byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0x55);
    const Diagram diagram = buildDiagram(image);
    for (int page = 0; page < kPages; ++page)
        for (int lane = 0; lane < kLanes; ++lane) {
            const std::vector<DiagramEdge> edges = edgesOf(diagram, page, lane);
            // Edges record changes only, so the level at step 0 has to come from the image.
            bool value = (image[static_cast<std::size_t>(cible(page, 0))] >> lane) & 1;
            std::size_t next = 0;
            for (int step = 0; step < kSteps; ++step) {
                // At most one edge is taken per step. A duplicate, or an edge out of order, is
                // never matched and holds up those behind it, which the final check of next
                // against the edge count reveals.
                if (next < edges.size() && edges[next].step == step) {
                    EXPECT_NE(edges[next].rising, value);
                    value = edges[next++].rising;
                }
                // Stops at the first wrong bit: one lost edge would otherwise be reported again at
                // many of the steps after it.
                ASSERT_EQ(value,
                          ((image[static_cast<std::size_t>(cible(page, step))] >> lane) & 1) != 0)
                    << "page " << page << " lane " << lane << " step " << step;
            }
            EXPECT_EQ(next, edges.size());
            EXPECT_EQ(traceOf(diagram, page, lane).points.size(), 2 + 2 * edges.size());
        }
}

TEST(Diagram, TheEdgeBesideAStepIsTheNextOrPreviousChangeOfItsLaneAlone)
{
    // Lane d3 of page 4 gets edges at 10 (up), 13 (down), 30 (up) and 31 (down). In page, lane,
    // step order its neighbours in the list are the fall of d2 at step 51 and the rise on page 5
    // at step 60, so a search that ran past the lane would return one of those instead of nothing.
    Image image{};
    for (const int step : {10, 11, 12, 30})
        put(image, 4, step, 0x08); // d3 up over 10..12 and at 30
    put(image, 4, 50, 0x04);       // another lane
    put(image, 5, 60, 0x08);       // another page
    const Diagram diagram = buildDiagram(image);
    const auto next = [&](int step, bool forward) -> std::optional<int> {
        const std::optional<DiagramEdge> edge = diagram.edgeBeside(4, 3, step, forward);
        return edge ? std::optional(edge->step) : std::nullopt;
    };
    EXPECT_EQ(next(0, true), 10);
    EXPECT_EQ(next(10, true), 13) << "from an edge, the one after it";
    EXPECT_EQ(next(13, true), 30);
    EXPECT_EQ(next(31, true), std::nullopt) << "nothing after the last, not page 5's";
    EXPECT_EQ(next(32, false), 31);
    EXPECT_EQ(next(31, false), 30) << "strictly before";
    EXPECT_EQ(next(30, false), 13);
    EXPECT_EQ(next(10, false), std::nullopt) << "nothing before the first";
    EXPECT_EQ(diagram.edgeBeside(0, 0, 0, true), std::nullopt) << "a flat lane";
}

TEST(Diagram, OnePageAloneIsLaidOutAtTheTop)
{
    Image image{};
    put(image, 5, 10, 0x02);
    put(image, 6, 10, 0x02);
    // Pages 5 and 6 hold the same byte at the same step, so an edge leaking in from the page left
    // out would show up in the exact comparison below.
    const Diagram diagram = buildDiagram(image, nullptr, {5});
    EXPECT_EQ(diagram.pages, std::vector<int>{5});
    EXPECT_DOUBLE_EQ(diagram.height, kPageHeight);
    EXPECT_EQ(diagram.pageTop(5), 0.0);
    // A page that is not laid out has no top, which differs from page 5's top of 0.0.
    EXPECT_EQ(diagram.pageTop(6), std::nullopt);
    const std::vector<DiagramEdge> expected = {{5, 1, 10, true}, {5, 1, 11, false}};
    EXPECT_EQ(diagram.edges, expected);
    for (const DiagramPolyline& line : diagram.lines)
        EXPECT_EQ(line.page, 5);
    const auto title =
        std::find_if(diagram.texts.begin(), diagram.texts.end(),
                     [](const auto& text) { return text.style == DiagramStyle::PageTitle; });
    ASSERT_NE(title, diagram.texts.end());
    // The printed diagram names its pages and lanes as the windows do.
    EXPECT_EQ(title->text, "Page 5");
    std::vector<std::string> lanes;
    for (const DiagramText& text : diagram.texts)
        if (text.style == DiagramStyle::LaneName)
            lanes.push_back(text.text);
    EXPECT_EQ(lanes,
              (std::vector<std::string>{"d0", "d1", "d2", "d3", "d4", "d5", "d6", "maintien"}));
}

TEST(Diagram, FindingsMarkTheirSteps)
{
    SheetFindings findings;
    // The last two numbers of each entry are the page and the step, with -1 for none. A step
    // without a page marks that step on all laid-out pages; without a step there is nothing to
    // mark.
    findings.listed = {
        {3, 5, 3, 2, 1, "no-digits", "a"},                // one cell: page 2, step 1
        {4, 1, 4, -1, 2, "extra-fields", "b"},            // a whole step: every page
        {1, 1, 1, -1, -1, "header-looks-like-data", "c"}, // no step: no mark
    };
    const Diagram all = buildDiagram(Image{}, &findings);
    const auto marks = rectsOf(all, DiagramStyle::FindingMark);
    ASSERT_EQ(marks.size(), 1u + 16u);
    EXPECT_DOUBLE_EQ(marks[0]->x, all.stepX(1));
    EXPECT_DOUBLE_EQ(marks[0]->y, Diagram::laneTop(*all.pageTop(2), 0));
    // Marks follow the order of the findings, then of the pages: mark 0 is the single cell, and
    // marks 1 to 16 are step 2 on pages 0 to 15, hence i - 1.
    for (std::size_t i = 1; i < marks.size(); ++i) {
        EXPECT_DOUBLE_EQ(marks[i]->x, all.stepX(2));
        EXPECT_DOUBLE_EQ(marks[i]->y, Diagram::laneTop(*all.pageTop(static_cast<int>(i) - 1), 0));
    }

    const Diagram page2 = buildDiagram(Image{}, &findings, {2});
    // Page 2 shows its own cell at step 1 and its share of the whole-step finding at step 2; page
    // 7 has only the latter.
    EXPECT_EQ(rectsOf(page2, DiagramStyle::FindingMark).size(), 2u);
    const Diagram page7 = buildDiagram(Image{}, &findings, {7});
    ASSERT_EQ(rectsOf(page7, DiagramStyle::FindingMark).size(), 1u);
    EXPECT_DOUBLE_EQ(rectsOf(page7, DiagramStyle::FindingMark)[0]->x, page7.stepX(2));

    // However many findings point at a step, it is marked once.
    findings.listed.push_back({5, 2, 5, 2, 1, "empty-field", "d"});
    // Step 1 is now marked on 16 pages, page 2 among them, and step 2 on 16 as before: 32 marks,
    // where one per finding and page would make 34.
    findings.listed.push_back({6, 2, 6, -1, 1, "extra-fields", "e"});
    EXPECT_EQ(rectsOf(buildDiagram(Image{}, &findings), DiagramStyle::FindingMark).size(),
              16u + 16u);
}

// Marked anew, a diagram is the one built with those findings: the old marks
// go, the held steps stay.
TEST(Diagram, FindingsMarkedAgainReplaceTheMarksAlone)
{
    Image image{};
    put(image, 3, 10, 0x80);
    put(image, 3, 11, 0x80);
    SheetFindings before;
    before.listed = {{3, 5, 3, 2, 1, "no-digits", "a"}, {4, 1, 4, -1, 2, "extra-fields", "b"}};
    SheetFindings after;
    after.listed = {{7, 2, 7, 3, 11, "hold-after-hold", "c"}};
    // Sorted, so that two diagrams compare equal whatever order their rectangles were added in.
    const auto summary = [](const Diagram& diagram) {
        std::vector<std::tuple<int, int, int, double, double>> rects;
        for (const DiagramRect& rect : diagram.rects)
            rects.emplace_back(static_cast<int>(rect.style), rect.page, rect.firstStep, rect.x,
                               rect.y);
        std::sort(rects.begin(), rects.end());
        return rects;
    };

    Diagram diagram = buildDiagram(image, &before);
    // The new finding falls on step 11, inside the held run 10 to 11, so marks and shading share a
    // place and have to be told apart by style.
    markFindings(diagram, &after);
    EXPECT_EQ(summary(diagram), summary(buildDiagram(image, &after)));
    markFindings(diagram, nullptr);
    EXPECT_EQ(summary(diagram), summary(buildDiagram(image)));
    // Without this, the comparisons above would also pass if neither diagram had any held steps.
    EXPECT_FALSE(rectsOf(diagram, DiagramStyle::HeldSteps).empty());
}

TEST(Diagram, HitAtFindsTheStepAndLaneUnderAPoint)
{
    const Diagram diagram = buildDiagram(Image{});
    const double top1 = *diagram.pageTop(1);
    struct Case {
        double x, y;
        std::optional<DiagramHit> hit;
    };
    // A step owns its left edge but not its right one: stepX(256) is outside, and 0.01 before it
    // is step 255. Lanes touch in the same way, so a point just above the top of lane 3 belongs to
    // lane 2. The gap closes each page's height, which puts the bottom of the last lane at height
    // - kPageGap.
    const Case cases[] = {
        {diagram.stepX(0), Diagram::laneTop(0, 0), DiagramHit{{0, 0}, 0}},
        {diagram.stepX(17) + kStepWidth / 2, Diagram::laneTop(top1, 7) + 1, DiagramHit{{1, 17}, 7}},
        {diagram.stepX(40), Diagram::laneTop(top1, 3) - 0.01, DiagramHit{{1, 40}, 2}},
        {diagram.stepX(256) - 0.01, diagram.height - kPageGap - 0.01, DiagramHit{{15, 255}, 7}},
        {diagram.stepX(0) - 0.01, Diagram::laneTop(0, 0), std::nullopt}, // lane names
        {diagram.stepX(256), Diagram::laneTop(0, 0), std::nullopt},      // right margin
        {diagram.stepX(3), top1 + 1, std::nullopt},                      // page title row
        {diagram.stepX(3), top1 - kPageGap / 2, std::nullopt},           // gap between pages
        {diagram.stepX(3), diagram.height + 1, std::nullopt},            // below the last page
    };
    for (const Case& c : cases)
        EXPECT_EQ(diagram.hitAt(c.x, c.y), c.hit) << c.x << "," << c.y;

    const Diagram alone = buildDiagram(Image{}, nullptr, {9});
    // Page 9 alone is laid out at 0, yet the hit must name page 9 and not its position in the
    // layout.
    EXPECT_EQ(alone.hitAt(alone.stepX(4), Diagram::laneTop(0, 2)), (DiagramHit{{9, 4}, 2}));
}

// Toolkits that do not blend draw a see-through colour as it looks over the background.
TEST(Palette, SeeThroughColoursHaveTheirOpaqueLookAndEveryColourItsHexForm)
{
    EXPECT_EQ(overBackground(palette::kFindingMark), (Colour{0xf9, 0xd6, 0x7b}));
    // An opaque colour has nothing to blend and comes back unchanged.
    EXPECT_EQ(overBackground(palette::kSignal), palette::kSignal);
    EXPECT_EQ(hexColour(palette::kSignal), "#1c4f9c");
    EXPECT_EQ(hexColour(palette::kBackground), "#ffffff");
}

TEST(StepDetails, DescribesAddressByteAndBits)
{
    Image image{};
    put(image, 3, 5, 0x85);
    put(image, 0, 1, 0x2A);
    // The address follows cible's order, not page * 256 + step, which would give 773 here instead
    // of 3077. The hold bit of 0x85 adds the closing word; 0x2A leaves bit 7 clear and gets none.
    EXPECT_EQ(describeStep(stepDetails(image, 3, 5)),
              "page 3, pas 5 : adresse 3077 (0xC05), octet 133 (0x85), bits 1000 0101, maintien");
    EXPECT_EQ(describeStep(stepDetails(image, 0, 1)),
              "page 0, pas 1 : adresse 4 (0x004), octet 42 (0x2A), bits 0010 1010");
}

} // namespace
} // namespace vellaro
