// SPDX-License-Identifier: MIT
#include "DiagramViewport.h"

#include <algorithm>
#include <cmath>

namespace vellaro {

// Keeps the zoom, the scroll offsets and the mark in step with the diagram and the view's size.
// Whatever changes one of them ends in scrollTo(), the one place that sets the offsets; it clamps
// them to limits worked out from the current zoom and sizes, so those must be updated first. While
// the view is fitted, a new diagram or size recomputes the zoom. Painting and pointer lookups
// share the same pair of conversions between diagram units and view pixels.
void DiagramViewport::setDiagram(Diagram diagram)
{
    m_diagram = std::move(diagram);
    if (m_marked && !m_diagram.pageTop(m_marked->page))
        m_marked.reset();
    if (m_fitted)
        fit();
    scrollTo(m_scrollX, m_scrollY);
}

void DiagramViewport::setViewSize(int width, int height)
{
    m_viewWidth = std::max(0, width);
    m_viewHeight = std::max(0, height);
    if (m_fitted)
        fit();
    scrollTo(m_scrollX, m_scrollY);
}

int DiagramViewport::tracesWidth() const
{
    return std::max(0, m_viewWidth - kLabelColumn);
}

int DiagramViewport::tracesHeight() const
{
    return std::max(0, m_viewHeight - kRulerHeight);
}

// A traces area 400 pixels high stretches a diagram of 160 units 2.5 times; one of 1000 stays at 1
// and scrolls, one of 50 stops at 4. An empty diagram gives 1, which avoids dividing by zero.
double DiagramViewport::stretch() const
{
    if (m_diagram.height <= 0)
        return 1;
    return std::clamp(tracesHeight() / m_diagram.height, 1.0, kMaxLaneStretch);
}

int DiagramViewport::maxScrollX() const
{
    // A hair under a whole pixel is no reason to scroll.
    const double zoomed = tracesSpan() * m_zoom;
    return std::max(0, static_cast<int>(std::ceil(zoomed - 1e-6)) - tracesWidth());
}

int DiagramViewport::maxScrollY() const
{
    const double stretched = m_diagram.height * stretch();
    return std::max(0, static_cast<int>(std::ceil(stretched - 1e-6)) - tracesHeight());
}

void DiagramViewport::scrollTo(int x, int y)
{
    m_scrollX = std::clamp(x, 0, maxScrollX());
    m_scrollY = std::clamp(y, 0, maxScrollY());
}

double DiagramViewport::toViewX(double x) const
{
    return kLabelColumn + (x - m_diagram.tracesLeft) * m_zoom - m_scrollX;
}

double DiagramViewport::toDiagramX(double viewX) const
{
    // The division is sound because the zoom starts at 1 and is only ever set through a clamp to
    // kMinZoom or more.
    return m_diagram.tracesLeft + (viewX + m_scrollX - kLabelColumn) / m_zoom;
}

double DiagramViewport::toViewY(double y) const
{
    return kRulerHeight + y * stretch() - m_scrollY;
}

double DiagramViewport::toDiagramY(double viewY) const
{
    return (viewY - kRulerHeight + m_scrollY) / stretch();
}

void DiagramViewport::setZoom(double zoom, std::optional<int> anchor)
{
    const int anchorX = std::max(anchor.value_or(kLabelColumn + tracesWidth() / 2), kLabelColumn);
    // Must be read before the zoom changes. With the anchor at 272 and no scrolling at zoom 1, the
    // point lies 200 units into the traces; at 1.25 it lies at 250, so scrolling to 72 + 250 - 272
    // = 50 puts it back under 272. Near either end the clamp in scrollTo() wins and the point
    // shifts.
    const double kept = toDiagramX(anchorX);
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    m_fitted = false;
    const double zoomed = (kept - m_diagram.tracesLeft) * m_zoom;
    scrollTo(static_cast<int>(std::lround(kLabelColumn + zoomed - anchorX)), m_scrollY);
}

void DiagramViewport::fit()
{
    // Set even when there is no width yet: the zoom then stays, and the next setViewSize() fits.
    m_fitted = true;
    if (tracesSpan() > 0 && tracesWidth() > 0)
        m_zoom = std::clamp(tracesWidth() / tracesSpan(), kMinZoom, kMaxZoom);
    scrollTo(0, m_scrollY);
}

std::optional<DiagramHit> DiagramViewport::hitAt(int viewX, int viewY) const
{
    if (viewX < kLabelColumn || viewY < kRulerHeight)
        return std::nullopt; // the traces scrolled under the label column or the ruler
    return m_diagram.hitAt(toDiagramX(viewX), toDiagramY(viewY));
}

std::optional<int> DiagramViewport::stepAt(int viewX) const
{
    if (viewX < kLabelColumn)
        return std::nullopt;
    const double step = (toDiagramX(viewX) - m_diagram.tracesLeft) / diagram::kStepWidth;
    if (step < 0 || step >= kSteps)
        return std::nullopt;
    return static_cast<int>(step);
}

bool DiagramViewport::showCell(const Cell& cell)
{
    const std::optional<double> top = m_diagram.pageTop(cell.page);
    if (!top)
        return false;
    m_marked = cell;
    const double x = (m_diagram.stepX(cell.step) - m_diagram.tracesLeft) * m_zoom;
    // Down, the middle of the cell's page is centred. Targets before the start or past the end are
    // clamped by scrollTo().
    const double y = (*top + diagram::kPageHeight / 2) * stretch();
    scrollTo(static_cast<int>(x - tracesWidth() / 2.0), static_cast<int>(y - tracesHeight() / 2.0));
    return true;
}

void DiagramViewport::revealStep(int step)
{
    const double x = stepViewX(step);
    // Only the step's left edge is tested, so a step cut off by the right border counts as in
    // view.
    if (x >= kLabelColumn && x < m_viewWidth)
        return;
    const double zoomed = (m_diagram.stepX(step) - m_diagram.tracesLeft) * m_zoom;
    scrollTo(static_cast<int>(zoomed - tracesWidth() / 2.0), m_scrollY);
}

// The scrolling keys leave the view fitted, so the next resize fits again and returns to the left
// edge. A handled key gives true even when already at the limit.
bool DiagramViewport::press(DiagramKey key)
{
    switch (key) {
    case DiagramKey::ZoomIn:
        setZoom(m_zoom * kZoomStep);
        break;
    case DiagramKey::ZoomOut:
        setZoom(m_zoom / kZoomStep);
        break;
    case DiagramKey::Fit:
        fit();
        break;
    case DiagramKey::Left:
        scrollTo(m_scrollX - kLineAcross, m_scrollY);
        break;
    case DiagramKey::Right:
        scrollTo(m_scrollX + kLineAcross, m_scrollY);
        break;
    case DiagramKey::Up:
        scrollTo(m_scrollX, m_scrollY - kLineDown);
        break;
    case DiagramKey::Down:
        scrollTo(m_scrollX, m_scrollY + kLineDown);
        break;
    case DiagramKey::PageUp:
        scrollTo(m_scrollX, m_scrollY - tracesHeight());
        break;
    case DiagramKey::PageDown:
        scrollTo(m_scrollX, m_scrollY + tracesHeight());
        break;
    case DiagramKey::Home:
        scrollTo(0, m_scrollY);
        break;
    case DiagramKey::End:
        scrollTo(maxScrollX(), m_scrollY);
        break;
    default:
        return false;
    }
    return true;
}

void DiagramViewport::wheel(int delta, bool control, bool shift, int pointerX)
{
    if (control) {
        // A zero delta is skipped because setZoom() would end the fitting even at an unchanged
        // zoom. A half notch of 60 zooms by the square root of 1.25, so two of them equal one full
        // notch.
        if (delta != 0)
            setZoom(m_zoom * std::pow(kZoomStep, delta / 120.0), pointerX);
    } else if (shift) {
        scrollTo(m_scrollX - delta, m_scrollY);
    } else {
        // Three lines a notch, as the system scrolls text.
        scrollTo(m_scrollX, m_scrollY - delta * 3 * kLineDown / 120);
    }
}

} // namespace vellaro
