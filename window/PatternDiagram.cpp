// SPDX-License-Identifier: MIT
#include "PatternDiagram.h"

#include <algorithm>
#include <cmath>

namespace vellaro {
namespace {

// Places the editor's cursor and selection on the laid-out diagram, and turns points of the view
// back into cells. linesRect does the shared geometry in diagram units for selectionRects and
// cursorRect; onView converts its rectangles to view pixels, for painting the marks and for
// working out a scroll. A page with no place in the diagram yields no rectangle, so nothing is
// marked or scrolled to for it. No state is kept between calls: the viewport supplies the zoom,
// offsets and diagram.
std::optional<DiagramRect> linesRect(const Diagram& diagram, int page, int firstLine, int lines,
                                     int firstStep, int steps)
{
    const std::optional<double> top = diagram.pageTop(page);
    if (!top)
        return std::nullopt;
    DiagramRect rect;
    rect.x = diagram.stepX(firstStep);
    rect.y = Diagram::laneTop(*top, firstLine);
    rect.width = steps * diagram::kStepWidth;
    rect.height = lines * diagram::kLaneHeight;
    rect.page = page;
    rect.firstStep = firstStep;
    rect.steps = steps;
    return rect;
}

/// @p rect where the view shows it; at least @p least pixels wide, so a step
/// stays visible when zoomed out.
PlanBox onView(const DiagramViewport& view, const DiagramRect& rect, double least)
{
    const double left = view.toViewX(rect.x);
    // The minimum extends the box to the right and leaves its left edge in place: a step half a
    // pixel wide with a least of 3 covers 3 pixels from where it starts.
    const double width = std::max(least, view.toViewX(rect.x + rect.width) - left);
    const double top = view.toViewY(rect.y);
    return {left, top, width, view.toViewY(rect.y + rect.height) - top};
}

} // namespace

std::vector<DiagramRect> selectionRects(const Diagram& diagram, const CellRange& selection)
{
    std::vector<DiagramRect> rects;
    for (int page = selection.firstPage; page <= selection.lastPage; ++page) {
        if (std::optional<DiagramRect> rect =
                linesRect(diagram, page, selection.firstLine, selection.lines(),
                          selection.firstStep, selection.steps()))
            rects.push_back(*rect);
    }
    return rects;
}

std::optional<DiagramRect> cursorRect(const Diagram& diagram, const PatternCursor& cursor)
{
    return linesRect(diagram, cursor.page, cursor.line, 1, cursor.step, 1);
}

PaintPlan patternMarksPlan(const DiagramViewport& view, const PatternCursor& cursor,
                           const std::optional<CellRange>& selection)
{
    const Diagram& shown = view.diagram();
    PlanLayer layer;
    // Without this clip, a mark scrolled partly out of the traces would also paint over the ruler.
    layer.clip = {DiagramViewport::kLabelColumn, DiagramViewport::kRulerHeight,
                  double(view.tracesWidth()), double(view.tracesHeight())};
    if (selection) {
        for (const DiagramRect& rect : selectionRects(shown, *selection))
            layer.fills.push_back({onView(view, rect, 1), palette::kSelection});
    }
    if (const std::optional<DiagramRect> cell = cursorRect(shown, cursor))
        layer.frames.push_back({onView(view, *cell, 3), palette::kMarkedFrame, 2});
    PaintPlan plan;
    plan.layers.push_back(std::move(layer));
    return plan;
}

std::optional<PatternCursor> patternCellAt(const DiagramViewport& view, int viewX, int viewY)
{
    const std::optional<DiagramHit> hit = view.hitAt(viewX, viewY);
    if (!hit)
        return std::nullopt;
    // The clamp keeps the line a valid index for the pattern: a lane of 7 becomes 6.
    return PatternCursor{hit->cell.page, std::clamp(hit->lane, 0, kSignalLines - 1),
                         hit->cell.step};
}

ScrollOffsets revealCursor(const DiagramViewport& view, const PatternCursor& cursor)
{
    ScrollOffsets offsets{view.scrollX(), view.scrollY()};
    const Diagram& shown = view.diagram();
    const std::optional<DiagramRect> cell = cursorRect(shown, cursor);
    // A view not laid out yet has nothing in sight to keep.
    if (!cell || view.viewWidth() <= shown.tracesLeft || view.viewHeight() <= 0)
        return offsets;
    const PlanBox box = onView(view, *cell, 1);
    const double left = DiagramViewport::kLabelColumn;
    // Rounding up brings the whole cell in: an edge 12.3 pixels short moves the offset by 13. The
    // left edge is tested first, so it wins when both sides stick out.
    if (box.x < left)
        offsets.x -= static_cast<int>(std::ceil(left - box.x));
    else if (box.right() > view.viewWidth())
        offsets.x += static_cast<int>(std::ceil(box.right() - view.viewWidth()));

    // pageTop can be dereferenced here because a cell rectangle exists only for a page the diagram
    // shows.
    const double pageTop = view.toViewY(*shown.pageTop(cursor.page));
    const double pageBottom = view.toViewY(*shown.pageTop(cursor.page) + diagram::kPageHeight);
    const bool pageFits = pageBottom - pageTop <= view.tracesHeight();
    // A page taller than the traces can never be wholly in sight, so the cell's own edges then
    // drive the vertical scroll.
    const double top = pageFits ? pageTop : box.y;
    const double bottom = pageFits ? pageBottom : box.bottom();
    // The difference is negative here, so floor rounds away from zero: 10.5 pixels too high
    // scrolls back by 11.
    if (top < DiagramViewport::kRulerHeight)
        offsets.y += static_cast<int>(std::floor(top - DiagramViewport::kRulerHeight));
    else if (bottom > view.viewHeight())
        offsets.y += static_cast<int>(std::ceil(bottom - view.viewHeight()));
    return offsets;
}

} // namespace vellaro
