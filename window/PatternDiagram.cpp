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

std::optional<PatternCursor> patternCellAt(const Diagram& diagram, double x, double y)
{
    const std::optional<DiagramCell> cell = diagram.cellAt(x, y);
    if (!cell)
        return std::nullopt;
    const double below = y - Diagram::laneTop(*diagram.pageTop(cell->page), 0);
    const int line =
        std::clamp(static_cast<int>(std::floor(below / diagram::kLaneHeight)), 0, kSignalLines - 1);
    return PatternCursor{cell->page, line, cell->step};
}

} // namespace vellaro
