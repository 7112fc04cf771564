// SPDX-License-Identifier: MIT
// The part of the timing diagram a window shows: fitted at first, zoom around
// the traces, scrolling within bounds, lanes sharing a tall view, the step
// under the pointer, showing a step, and where choosing a finding takes it.

#include "DiagramViewport.h"
#include "FindingPlace.h"
#include "SheetFindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vellaro {
namespace {

using diagram::kStepWidth;

// Checks the arithmetic between the view's pixels and the diagram's own units. Every fixture test
// starts from the sixteen pages of an empty image at zoom 1, unscrolled, then zooms, scrolls,
// resizes or presses keys and reads positions back. Most expectations are worked out from the
// diagram's and viewport's constants, with a small tolerance where scrolling rounds to whole
// pixels. The last test needs no viewport: it checks which cell and page a finding leads to.
class DiagramViewportTest : public ::testing::Test {
protected:
    DiagramViewportTest()
    {
        view.setDiagram(buildDiagram(Image{}));
        view.setViewSize(600, 400);
        // Set after the size, because a view still fitted takes its zoom from its width. Scrolling
        // comes last, as its bounds depend on diagram, size and zoom.
        view.setZoom(1);
        view.scrollTo(0, 0);
    }
    static constexpr int kColumn = DiagramViewport::kLabelColumn;
    static constexpr int kRuler = DiagramViewport::kRulerHeight;
    /// The view x of the middle of the traces' part of the view.
    double middle() const { return kColumn + view.tracesWidth() / 2.0; }

    DiagramViewport view;
};

TEST_F(DiagramViewportTest, OpensFittedAndFitsAgainAfterAZoomAsTheViewIsResized)
{
    // A viewport of its own, since the fixture's has already been given a zoom and is no longer
    // fitted.
    DiagramViewport fresh;
    fresh.setDiagram(buildDiagram(Image{}));
    for (const int width : {300, 640, 1000, 1900}) {
        fresh.setViewSize(width, 400);
        EXPECT_TRUE(fresh.fitted());
        EXPECT_EQ(fresh.maxScrollX(), 0) << width;
        // Step 256 is the end of the last step, 255. The margin to its right is scaled by the zoom
        // like the traces.
        EXPECT_NEAR(fresh.stepViewX(256), width - diagram::kRightMargin * fresh.zoom(), 1)
            << "all 256 steps across " << width;
    }
    fresh.press(DiagramKey::ZoomIn);
    EXPECT_FALSE(fresh.fitted());
    EXPECT_GT(fresh.maxScrollX(), 0);
    fresh.press(DiagramKey::Fit);
    EXPECT_EQ(fresh.maxScrollX(), 0);
}

TEST_F(DiagramViewportTest, ZoomWidensTheTracesOnlyAndKeepsThePointUnderTheAnchor)
{
    view.setZoom(2, 300);
    // The label column keeps its width at zoom 2; only the scroll moves step 0 away from it.
    EXPECT_DOUBLE_EQ(view.stepViewX(0), kColumn - view.scrollX() + 0.0);
    const double kept = view.toDiagramX(300);
    EXPECT_DOUBLE_EQ(view.toViewX(kept), 300.0);

    view.setZoom(3.5, 450);
    // At zoom 2, the 150 pixels from 300 to 450 are 75 diagram units. Zooming to 3.5 around 450
    // must leave that same point there, within a scroll rounded to whole pixels.
    EXPECT_NEAR(view.toDiagramX(450), kept + (450 - 300) / 2.0, 0.5);
    for (const double x : {40.0, 41.0, 500.0, 1000.0})
        EXPECT_NEAR(view.toDiagramX(view.toViewX(x)), x, 1e-9) << x;

    view.setZoom(1000);
    EXPECT_EQ(view.zoom(), DiagramViewport::kMaxZoom);
    view.setZoom(0);
    EXPECT_EQ(view.zoom(), DiagramViewport::kMinZoom);
}

TEST_F(DiagramViewportTest, ScrollingStaysWithinTheDiagram)
{
    const Diagram& shown = view.diagram();
    const double traces = shown.width - shown.tracesLeft;
    // At zoom 1 a diagram unit is a pixel. Rounding up lets the last fraction of a step be
    // scrolled into view.
    EXPECT_EQ(view.maxScrollX(), static_cast<int>(std::ceil(traces)) - (600 - kColumn));
    EXPECT_EQ(view.maxScrollY(), static_cast<int>(shown.height) - (400 - kRuler));
    view.scrollTo(-5, 1 << 20);
    EXPECT_EQ(view.scrollX(), 0);
    EXPECT_EQ(view.scrollY(), view.maxScrollY());

    // The scroll was at its maximum, so enlarging the view must pull it back rather than leave it
    // past the new bound.
    view.setViewSize(2000, 4000);
    EXPECT_EQ(view.scrollY(), 0);
}

TEST_F(DiagramViewportTest, LanesShareTheHeightOfATallView)
{
    view.setDiagram(buildDiagram(Image{}, nullptr, {3}));
    view.setViewSize(600, kRuler + 300);
    // One page shares the 300 pixels below the ruler, so its bottom lands exactly on the view's.
    EXPECT_DOUBLE_EQ(view.stretch(), 300 / diagram::kPageHeight);
    EXPECT_EQ(view.maxScrollY(), 0);
    EXPECT_DOUBLE_EQ(view.toViewY(diagram::kPageHeight), kRuler + 300.0);
    view.setViewSize(600, 4000);
    EXPECT_DOUBLE_EQ(view.stretch(), DiagramViewport::kMaxLaneStretch) << "within reason";
    view.setDiagram(buildDiagram(Image{}));
    view.setViewSize(600, 400);
    EXPECT_DOUBLE_EQ(view.stretch(), 1) << "sixteen pages scroll";
}

TEST_F(DiagramViewportTest, TheStepAndLaneUnderThePointerFollowZoomAndScrolling)
{
    // Taken before any scrolling and used again further down less the 50 scrolled; this works
    // because zoom leaves heights alone.
    const double laneY = view.toViewY(Diagram::laneTop(*view.diagram().pageTop(1), 3) + 2);
    EXPECT_EQ(view.hitAt(10, static_cast<int>(laneY)), std::nullopt) << "over the label column";
    const int x5 = static_cast<int>(view.stepViewX(5) + 1);
    EXPECT_EQ(view.hitAt(x5, static_cast<int>(laneY)), (DiagramHit{{1, 5}, 3}));
    EXPECT_EQ(view.stepAt(x5), 5);
    EXPECT_EQ(view.stepAt(kColumn - 1), std::nullopt);

    view.setZoom(4, 0);
    // Scrolls past 100 steps at zoom 4, which puts step 130 thirty steps into the traces.
    view.scrollTo(static_cast<int>(100 * kStepWidth * 4), 50);
    const int x = static_cast<int>(view.stepViewX(130) + 1);
    EXPECT_EQ(view.hitAt(x, static_cast<int>(laneY) - 50), (DiagramHit{{1, 130}, 3}));
    EXPECT_EQ(view.hitAt(x, static_cast<int>(view.toViewY(*view.diagram().pageTop(1)) + 1)),
              std::nullopt)
        << "a page's title row";
    EXPECT_EQ(view.hitAt(x, kRuler - 1), std::nullopt) << "the ruler over the traces";
}

TEST_F(DiagramViewportTest, ShowingAStepCentresAndMarksItWhileItsPageIsShown)
{
    // Zoomed in so that there is room to scroll step 200 to the middle.
    view.setZoom(3);
    ASSERT_TRUE(view.showCell({9, 200}));
    EXPECT_EQ(view.markedCell(), (Cell{9, 200}));
    EXPECT_NEAR(view.stepViewX(200), middle(), 1);
    EXPECT_NEAR(view.toViewY(*view.diagram().pageTop(9) + diagram::kPageHeight / 2),
                kRuler + view.tracesHeight() / 2.0, 1);

    view.setDiagram(buildDiagram(Image{}, nullptr, {9}));
    EXPECT_EQ(view.markedCell(), (Cell{9, 200})) << "its page is still shown";
    EXPECT_FALSE(view.showCell({4, 10}));
    // The mark goes with its page: page 9 is no longer in the diagram.
    view.setDiagram(buildDiagram(Image{}, nullptr, {4}));
    EXPECT_EQ(view.markedCell(), std::nullopt);
}

TEST_F(DiagramViewportTest, KeysAndWheelZoomAndScroll)
{
    view.press(DiagramKey::ZoomIn);
    EXPECT_DOUBLE_EQ(view.zoom(), DiagramViewport::kZoomStep);

    view.press(DiagramKey::End);
    EXPECT_EQ(view.scrollX(), view.maxScrollX());
    view.press(DiagramKey::Left);
    EXPECT_EQ(view.scrollX(), view.maxScrollX() - DiagramViewport::kLineAcross);
    view.press(DiagramKey::Home);
    EXPECT_EQ(view.scrollX(), 0);
    view.press(DiagramKey::PageDown);
    view.press(DiagramKey::Down);
    // A page down moves by the height of the traces' part, without the ruler, and the arrow adds
    // one line.
    EXPECT_EQ(view.scrollY(), view.tracesHeight() + DiagramViewport::kLineDown);

    const int top = view.scrollY();
    view.wheel(120, false, false, 0); // a notch away from the user scrolls up
    EXPECT_EQ(view.scrollY(), top - 3 * DiagramViewport::kLineDown);
    // The third argument turns the wheel sideways. The scroll across was 0 after Home, so one
    // notch towards the user gives 120.
    view.wheel(-120, false, true, 0);
    EXPECT_EQ(view.scrollX(), 120);
    const double under = view.toDiagramX(250);
    // Two notches on top of the earlier key press make three zoom steps, hence the cube below. The
    // point under x 250 is the anchor.
    view.wheel(240, true, false, 250);
    EXPECT_DOUBLE_EQ(view.zoom(), std::pow(DiagramViewport::kZoomStep, 3));
    EXPECT_NEAR(view.toDiagramX(250), under, 0.5);
    EXPECT_FALSE(view.press(DiagramKey::NextEdge)) << "the rules' key, not the viewport's";
}

TEST(FindingPlace, ShowsTheFindingsStepSwitchingPagesOnlyWhenItMust)
{
    const auto finding = [](int page, int step) {
        Finding f;
        f.page = page;
        f.step = step;
        return f;
    };
    const struct {
        const char* what;
        Finding finding;
        int shownPage;
        // Empty when the finding has no step to go to. A finding of every page stays on the page
        // shown, and takes page 0 for its cell when all are shown.
        std::optional<FindingPlace> place;
    } cases[] = {
        {"all pages shown", finding(5, 17), kAllPages, FindingPlace{{5, 17}, kAllPages}},
        {"its page shown", finding(5, 17), 5, FindingPlace{{5, 17}, 5}},
        {"another page shown", finding(5, 17), 2, FindingPlace{{5, 17}, 5}},
        {"a step of every page, all shown", finding(-1, 30), kAllPages,
         FindingPlace{{0, 30}, kAllPages}},
        {"a step of every page, one shown", finding(-1, 30), 9, FindingPlace{{9, 30}, 9}},
        {"no step", finding(-1, -1), 3, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findingPlace(c.finding, c.shownPage), c.place) << c.what;
}

} // namespace
} // namespace vellaro
