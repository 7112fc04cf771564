// The part of the timing diagram a window shows: zoom around the traces,
// scrolling within bounds, the step under the pointer, showing a step, and
// where choosing a finding takes it.

#include "DiagramViewport.h"
#include "FindingPlace.h"
#include "SheetFindings.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace vellaro {
namespace {

using diagram::kStepWidth;

class DiagramViewportTest : public ::testing::Test {
protected:
    DiagramViewportTest()
    {
        view.setDiagram(buildDiagram(Image{}));
        view.setViewSize(600, 400);
    }
    double left() const { return view.diagram().tracesLeft; }
    /// The view x of the middle of the traces' part of the view.
    double middle() const { return left() + (view.viewWidth() - left()) / 2; }

    DiagramViewport view;
};

TEST_F(DiagramViewportTest, ZoomWidensTheTracesOnlyAndKeepsThePointUnderTheAnchor)
{
    view.setZoom(2, 300);
    EXPECT_EQ(view.toViewX(10), 10 - view.scrollX() + 0.0) << "lane names are not zoomed";
    const double kept = view.toDiagramX(300);
    EXPECT_DOUBLE_EQ(view.toViewX(kept), 300.0);

    view.setZoom(3.5, 450);
    EXPECT_NEAR(view.toDiagramX(450), kept + (450 - 300) / 2.0, 0.5);
    for (const double x : {0.0, 39.0, 41.0, 500.0, 1000.0})
        EXPECT_NEAR(view.toDiagramX(view.toViewX(x)), x, 1e-9) << x;

    view.setZoom(1000);
    EXPECT_EQ(view.zoom(), DiagramViewport::kMaxZoom);
    view.setZoom(0);
    EXPECT_EQ(view.zoom(), DiagramViewport::kMinZoom);
}

TEST_F(DiagramViewportTest, ScrollingStaysWithinTheDiagram)
{
    const Diagram& shown = view.diagram();
    EXPECT_EQ(view.maxScrollX(), static_cast<int>(shown.width) - 600);
    EXPECT_EQ(view.maxScrollY(), static_cast<int>(shown.height) - 400);
    view.scrollTo(-5, 1 << 20);
    EXPECT_EQ(view.scrollX(), 0);
    EXPECT_EQ(view.scrollY(), view.maxScrollY());

    view.setZoom(DiagramViewport::kMinZoom); // the whole width fits
    EXPECT_EQ(view.maxScrollX(), 0);
    EXPECT_EQ(view.scrollX(), 0);
    view.setViewSize(2000, 4000);
    EXPECT_EQ(view.scrollY(), 0);
}

TEST_F(DiagramViewportTest, TheCellUnderThePointerFollowsZoomAndScrolling)
{
    const double laneY = Diagram::laneTop(*view.diagram().pageTop(1), 3) + 2;
    EXPECT_EQ(view.cellAt(10, static_cast<int>(laneY)), std::nullopt) << "over the lane names";
    EXPECT_EQ(view.cellAt(static_cast<int>(left() + 5 * kStepWidth + 1), static_cast<int>(laneY)),
              (DiagramCell{1, 5}));

    view.setZoom(4, 0);
    view.scrollTo(static_cast<int>(100 * kStepWidth * 4), 50);
    const int x = static_cast<int>(view.toViewX(view.diagram().stepX(130)) + 1);
    EXPECT_EQ(view.cellAt(x, static_cast<int>(laneY) - 50), (DiagramCell{1, 130}));
    EXPECT_EQ(view.cellAt(x, static_cast<int>(view.toViewY(*view.diagram().pageTop(1)) + 1)),
              std::nullopt)
        << "a page's title row";
}

TEST_F(DiagramViewportTest, ShowingAStepCentresAndMarksItWhileItsPageIsShown)
{
    view.setZoom(3);
    ASSERT_TRUE(view.showCell({9, 200}));
    EXPECT_EQ(view.markedCell(), (DiagramCell{9, 200}));
    EXPECT_NEAR(view.toViewX(view.diagram().stepX(200)), middle(), 1);
    EXPECT_NEAR(view.toViewY(*view.diagram().pageTop(9) + diagram::kPageHeight / 2), 200, 1);

    view.setDiagram(buildDiagram(Image{}, nullptr, {9}));
    EXPECT_EQ(view.markedCell(), (DiagramCell{9, 200})) << "its page is still shown";
    EXPECT_FALSE(view.showCell({4, 10}));
    view.setDiagram(buildDiagram(Image{}, nullptr, {4}));
    EXPECT_EQ(view.markedCell(), std::nullopt);
}

TEST_F(DiagramViewportTest, KeysAndWheelZoomAndScroll)
{
    view.press(DiagramKey::ZoomIn);
    EXPECT_DOUBLE_EQ(view.zoom(), DiagramViewport::kZoomStep);
    view.press(DiagramKey::ZoomReset);
    EXPECT_DOUBLE_EQ(view.zoom(), 1);

    view.press(DiagramKey::End);
    EXPECT_EQ(view.scrollX(), view.maxScrollX());
    view.press(DiagramKey::Left);
    EXPECT_EQ(view.scrollX(), view.maxScrollX() - DiagramViewport::kLineAcross);
    view.press(DiagramKey::Home);
    EXPECT_EQ(view.scrollX(), 0);
    view.press(DiagramKey::PageDown);
    view.press(DiagramKey::Down);
    EXPECT_EQ(view.scrollY(), 400 + DiagramViewport::kLineDown);

    view.wheel(120, false, false, 0); // a notch away from the user scrolls up
    EXPECT_EQ(view.scrollY(), 400 - 2 * DiagramViewport::kLineDown);
    view.wheel(-120, false, true, 0);
    EXPECT_EQ(view.scrollX(), 120);
    const double under = view.toDiagramX(250);
    view.wheel(240, true, false, 250);
    EXPECT_DOUBLE_EQ(view.zoom(), DiagramViewport::kZoomStep * DiagramViewport::kZoomStep);
    EXPECT_NEAR(view.toDiagramX(250), under, 0.5);
}

// A paint covers only what is in view, but the segments crossing its edges are drawn whole.
TEST(DiagramPaintArea, PaintsThePointsInViewAndOneMoreOnEachSide)
{
    DiagramPolyline trace;
    trace.lane = 0;
    for (const double x : {0.0, 10.0, 20.0, 30.0, 40.0})
        trace.points.push_back({x, 100});
    const auto xs = [](std::span<const DiagramPoint> points) {
        std::vector<double> out;
        for (const DiagramPoint& point : points)
            out.push_back(point.x);
        return out;
    };
    const DiagramPaintArea middle{15, 25, 0, 200};
    EXPECT_EQ(xs(middle.pointsToPaint(trace)), (std::vector<double>{10, 20, 30}));
    const DiagramPaintArea whole{-5, 100, 0, 200};
    EXPECT_EQ(xs(whole.pointsToPaint(trace)), (std::vector<double>{0, 10, 20, 30, 40}));
    const DiagramPaintArea above{15, 25, 0, 50};
    EXPECT_TRUE(above.pointsToPaint(trace).empty()) << "the lane is below the area";
    trace.lane = -1; // a grid line runs down its whole page
    EXPECT_FALSE(DiagramPaintArea({15, 25, 150, 200}).pointsToPaint(trace).empty());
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
        std::optional<FindingPlace> place;
    } cases[] = {
        {"all pages shown", finding(5, 17), -1, FindingPlace{{5, 17}, -1}},
        {"its page shown", finding(5, 17), 5, FindingPlace{{5, 17}, 5}},
        {"another page shown", finding(5, 17), 2, FindingPlace{{5, 17}, 5}},
        {"a step of every page, all shown", finding(-1, 30), -1, FindingPlace{{0, 30}, -1}},
        {"a step of every page, one shown", finding(-1, 30), 9, FindingPlace{{9, 30}, 9}},
        {"no step", finding(-1, -1), 3, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findingPlace(c.finding, c.shownPage), c.place) << c.what;
}

} // namespace
} // namespace vellaro
