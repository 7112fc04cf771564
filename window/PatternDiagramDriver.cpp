// SPDX-License-Identifier: MIT
#include "PatternDiagramDriver.h"

#include "PatternDiagram.h"
#include "PatternEditorRules.h"

namespace vellaro {

// Keeps a diagram viewport in step with the pattern the editor shows, and turns pointer positions
// into cells for the rules. showPattern and choosePage rebuild the diagram when the image or the
// shown page calls for it, then scroll to the cursor; showFindings changes the marks alone.
// paintPlan reads the copies of cursor and selection stored by showPattern. Clicks, drags and
// double clicks outside the traces are dropped, while hovering there is passed on as no cell.
PatternDiagramDriver::PatternDiagramDriver(PatternEditorRules& rules) : m_rules(rules) {}

void PatternDiagramDriver::showPattern(const Pattern& pattern, const PatternCursor& cursor,
                                       const std::optional<CellRange>& selection)
{
    m_cursor = cursor;
    m_selection = selection;
    const bool pageFollows = m_page != kAllPages && m_page != cursor.page;
    if (pageFollows)
        m_page = cursor.page;
    // Comparing images lets a mere cursor or selection move skip the layout. The first call finds
    // no image and so builds one.
    if (pageFollows || !m_image || *m_image != pattern.image()) {
        m_image = pattern.image();
        rebuild();
    }
    revealCursor();
}

void PatternDiagramDriver::showFindings(const std::vector<Finding>& findings)
{
    m_findings.listed = findings;
    m_findings.total = findings.size();
    // The traces are the image's, already laid out: only the marks change.
    m_viewport.markFindings(m_findings.listed.empty() ? nullptr : &m_findings);
}

void PatternDiagramDriver::choosePage(int page)
{
    // A number outside the pages, such as -1 or kPages, shows them all.
    m_page = page >= 0 && page < kPages ? page : kAllPages;
    // Without this, revealing would look for a cell on a page the diagram no longer contains and
    // would not scroll.
    if (m_page != kAllPages)
        m_cursor.page = m_page;
    // Before the first showPattern there is no image to lay out; m_page is kept for the build that
    // call makes.
    if (m_image)
        rebuild();
    revealCursor();
}

void PatternDiagramDriver::rebuild()
{
    DiagramOptions options;
    options.onlyPage = m_page;
    m_viewport.setDiagram(
        buildDiagram(*m_image, m_findings.listed.empty() ? nullptr : &m_findings, options));
}

void PatternDiagramDriver::revealCursor()
{
    // The qualification is needed: the member of the same name hides the free function.
    const ScrollOffsets offsets = vellaro::revealCursor(m_viewport, m_cursor);
    m_viewport.scrollTo(offsets.x, offsets.y);
}

std::optional<PatternCursor> PatternDiagramDriver::cellAt(int x, int y) const
{
    return patternCellAt(m_viewport, x, y);
}

PaintPlan PatternDiagramDriver::paintPlan(const TextWidth& width) const
{
    PaintPlan plan = planDiagramPaint(m_viewport, {}, {}, width);
    // Appended last, the marks are painted over the traces. The temporary plan lives until the
    // loop ends, so its layers can be moved out.
    for (PlanLayer& layer : patternMarksPlan(m_viewport, m_cursor, m_selection).layers)
        plan.layers.push_back(std::move(layer));
    return plan;
}

void PatternDiagramDriver::resized(int width, int height)
{
    m_viewport.setViewSize(width, height);
}

void PatternDiagramDriver::scrolled(int x, int y)
{
    m_viewport.scrollTo(x, y);
}

void PatternDiagramDriver::wheel(int delta, bool control, bool shift, int pointerX)
{
    m_viewport.wheel(delta, control, shift, pointerX);
}

bool PatternDiagramDriver::press(DiagramKey key)
{
    return m_viewport.press(key);
}

void PatternDiagramDriver::pointerMoved(int x, int y)
{
    // An empty cell is forwarded as well, so the rules clear the pointer text when the pointer
    // leaves the traces.
    m_rules.pointerOver(cellAt(x, y));
}

void PatternDiagramDriver::pointerLeft()
{
    m_rules.pointerOver(std::nullopt);
}

void PatternDiagramDriver::clicked(int x, int y, bool shift)
{
    if (const std::optional<PatternCursor> cell = cellAt(x, y))
        m_rules.click(*cell, shift);
}

void PatternDiagramDriver::dragged(int x, int y)
{
    if (const std::optional<PatternCursor> cell = cellAt(x, y))
        m_rules.drag(*cell);
}

void PatternDiagramDriver::released()
{
    m_rules.release();
}

void PatternDiagramDriver::doubleClicked(int x, int y)
{
    if (const std::optional<PatternCursor> cell = cellAt(x, y))
        m_rules.doubleClick(*cell);
}

} // namespace vellaro
