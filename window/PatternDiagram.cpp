#include "PatternDiagram.h"

#include <algorithm>
#include <cmath>

namespace vellaro {
namespace {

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
    const double width = std::max(least, view.toViewX(rect.x + rect.width) - left);
    return {left, view.toViewY(rect.y), width, rect.height};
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
    const double left = shown.tracesLeft;
    layer.clip = {left, 0, std::max(0.0, view.viewWidth() - left), double(view.viewHeight())};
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
    const std::optional<DiagramCell> cell = view.cellAt(viewX, viewY);
    if (!cell)
        return std::nullopt;
    const Diagram& shown = view.diagram();
    const double below = viewY + view.scrollY() - Diagram::laneTop(*shown.pageTop(cell->page), 0);
    const int line =
        std::clamp(static_cast<int>(std::floor(below / diagram::kLaneHeight)), 0, kSignalLines - 1);
    return PatternCursor{cell->page, line, cell->step};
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
    const double left = shown.tracesLeft;
    if (box.x < left)
        offsets.x -= static_cast<int>(std::ceil(left - box.x));
    else if (box.right() > view.viewWidth())
        offsets.x += static_cast<int>(std::ceil(box.right() - view.viewWidth()));

    const double pageTop = view.toViewY(*shown.pageTop(cursor.page));
    const bool pageFits = diagram::kPageHeight <= view.viewHeight();
    const double top = pageFits ? pageTop : box.y;
    const double bottom = pageFits ? pageTop + diagram::kPageHeight : box.bottom();
    if (top < 0)
        offsets.y += static_cast<int>(std::floor(top));
    else if (bottom > view.viewHeight())
        offsets.y += static_cast<int>(std::ceil(bottom - view.viewHeight()));
    return offsets;
}

} // namespace vellaro
