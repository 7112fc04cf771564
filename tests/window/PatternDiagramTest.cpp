// SPDX-License-Identifier: MIT
#include "PatternDiagram.h"
#include "DiagramPaintPlan.h"
#include "PatternGridLook.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Checks the geometry and colours behind the pattern views without a toolkit. An image is built
// into a diagram, a viewport places it, and the tests compare the resulting paint plans,
// rectangles and cell looks. The same cell is followed both ways, from cursor to pixels and back,
// so drawing and pointing cannot drift apart. A viewport needs its diagram and its size before
// scrolling to a cell has an effect.
DiagramViewport viewOfEveryPage(double zoom)
{
    DiagramViewport view;
    view.setDiagram(buildDiagram(Image{}));
    view.setViewSize(600, 300);
    view.setZoom(zoom);
    return view;
}

TEST(PatternGridLook, CursorOverSelectionOverHold)
{
    const PatternCursor cursor{2, 3, 10};
    const std::optional<CellRange> selection = CellRange::wholeSteps(1, 2, 8, 12);
    const auto look = [&](bool held, int page, int step) {
        return gridCellLook(held, cursor, selection, page, step);
    };
    const GridCellLook plain{palette::kBackground, palette::kText};
    EXPECT_EQ(look(false, 0, 10), plain);
    EXPECT_EQ(look(true, 0, 10).background, palette::kHeldSteps);
    EXPECT_EQ(look(true, 2, 10), (GridCellLook{palette::kMarkedFrame, palette::kBackground}))
        << "the cursor's cell, whatever it holds and whichever line the cursor is on";
    // Both cells are selected and away from the cursor; only the second is held, so a difference
    // between them comes from the hold.
    const GridCellLook selected = look(false, 1, 8);
    const GridCellLook heldSelected = look(true, 1, 12);
    EXPECT_EQ(selected.background.opacity, 1) << "opaque, for toolkits that do not blend";
    EXPECT_NE(selected.background, palette::kBackground);
    EXPECT_NE(heldSelected.background, selected.background) << "a hold shows through";
    EXPECT_EQ(look(false, 3, 8), plain) << "outside the selection's pages";
}

// A window repaints only the traces' area after an edit that keeps the frame:
// nothing else of the plan may change with the image, the marks or the findings.
TEST(PatternDiagram, AnEditThatKeepsTheFrameChangesTheTracesAreaAlone)
{
    DiagramViewport before = viewOfEveryPage(0.5);
    before.scrollTo(40, 150);
    Image busy{};
    for (std::size_t address = 0; address < busy.size(); ++address)
        busy[address] = static_cast<std::uint8_t>(address * 37 % 251);
    // The copy keeps the size, zoom and scroll. The same scroll is set again after the diagram is
    // replaced, so the frames can be compared.
    DiagramViewport after = before;
    after.setDiagram(buildDiagram(busy));
    after.scrollTo(40, 150);
    // The rest of the test needs equal frames: a changed frame would allow other layers to differ.
    ASSERT_EQ(diagramFrame(after), diagramFrame(before));

    const auto plan = [](const DiagramViewport& view, const PatternCursor& cursor) {
        const auto width = [](const std::string& text) { return 6.0 * double(text.size()); };
        PaintPlan shown = planDiagramPaint(view, {}, {}, width);
        // The editor's marks are added after the diagram's own layers, so one plan covers the
        // image and the cursor.
        for (PlanLayer& layer : patternMarksPlan(view, cursor, CellRange::all()).layers)
            shown.layers.push_back(layer);
        return shown;
    };
    const PaintPlan old = plan(before, {0, 0, 0});
    // The cursor moves together with the image, so the marks differ too and must stay within the
    // traces' area.
    const PaintPlan edited = plan(after, {3, 2, 100});
    ASSERT_EQ(old.layers.size(), edited.layers.size());
    int tracesLayers = 0;
    for (std::size_t i = 0; i < old.layers.size(); ++i) {
        // A layer clipped to the traces' area may change. The others must be equal, since a
        // partial repaint leaves their old pixels on screen.
        if (edited.layers[i].clip == tracesArea(after)) {
            ++tracesLayers;
            continue;
        }
        EXPECT_EQ(edited.layers[i], old.layers[i]) << "layer " << i;
    }
    EXPECT_EQ(tracesLayers, 2) << "the traces and the editor's marks";

    after.scrollTo(40, 160);
    EXPECT_NE(diagramFrame(after), diagramFrame(before)) << "scrolled, the names move";
}

TEST(PatternDiagram, MarksAndPointsMeetOnTheSameCells)
{
    for (const double zoom : {0.5, 1.0, 6.0}) {
        SCOPED_TRACE(zoom);
        DiagramViewport view = viewOfEveryPage(zoom);
        for (const PatternCursor cursor :
             {PatternCursor{0, 0, 0}, PatternCursor{3, 6, 100}, PatternCursor{15, 4, 255}}) {
            // Revealing only works out the offsets; the view moves when they are given to
            // scrollTo.
            const ScrollOffsets offsets = revealCursor(view, cursor);
            view.scrollTo(offsets.x, offsets.y);
            const PaintPlan plan = patternMarksPlan(view, cursor, std::nullopt);
            ASSERT_EQ(plan.layers.size(), 1u);
            ASSERT_EQ(plan.layers[0].frames.size(), 1u);
            const PlanBox frame = plan.layers[0].frames[0].box;
            EXPECT_GE(frame.x, plan.layers[0].clip.x) << "in sight after revealing";
            EXPECT_LE(frame.right(), view.viewWidth());
            EXPECT_GE(frame.y, 0);
            EXPECT_LE(frame.bottom(), view.viewHeight());
            // Picks a point inside the frame: one pixel from its left edge, or the middle when the
            // cell is narrower than two pixels. A width of 1 gives 0.5.
            const int x = static_cast<int>(frame.x + std::min(1.0, frame.width / 2));
            const int y = static_cast<int>(frame.y + frame.height / 2);
            EXPECT_EQ(patternCellAt(view, x, y), cursor);
        }
        EXPECT_EQ(patternCellAt(view, 5, 40), std::nullopt) << "the names' column";

        DiagramViewport unsized;
        unsized.setDiagram(buildDiagram(Image{}));
        const ScrollOffsets none = revealCursor(unsized, {15, 6, 255});
        EXPECT_EQ(none.x, 0) << "a view not laid out is not scrolled";
        EXPECT_EQ(none.y, 0);
    }
}

TEST(PatternDiagram, SelectionIsShadedOnEveryPageItCovers)
{
    const Diagram shown = buildDiagram(Image{});
    const std::vector<DiagramRect> rects =
        selectionRects(shown, CellRange::wholeSteps(2, 4, 10, 19));
    // Pages 2 to 4 are inclusive, hence three rectangles. Steps 10 to 19 are ten steps wide, and
    // whole steps take the height of the signal lines.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1].page, 3);
    EXPECT_EQ(rects[1].x, shown.stepX(10));
    EXPECT_EQ(rects[1].width, 10 * diagram::kStepWidth);
    EXPECT_EQ(rects[1].height, kSignalLines * diagram::kLaneHeight);

    const Diagram onePage = buildDiagram(Image{}, nullptr, {3});
    const std::vector<DiagramRect> lines = selectionRects(onePage, CellRange{3, 3, 2, 4, 0, 0});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y, Diagram::laneTop(*onePage.pageTop(3), 2));
    EXPECT_EQ(lines[0].height, 3 * diagram::kLaneHeight);
    // Pages 5 and 6 are selected but the diagram shows page 3 alone, so there is nothing to shade.
    EXPECT_TRUE(selectionRects(onePage, CellRange::wholeSteps(5, 6, 0, 1)).empty());
}

} // namespace
} // namespace vellaro
