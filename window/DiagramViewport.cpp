#include "DiagramViewport.h"

#include <algorithm>
#include <cmath>

namespace vellaro {

void DiagramViewport::setDiagram(Diagram diagram)
{
    m_diagram = std::move(diagram);
    if (m_marked && !m_diagram.pageTop(m_marked->page))
        m_marked.reset();
    scrollTo(m_scrollX, m_scrollY);
}

void DiagramViewport::setViewSize(int width, int height)
{
    m_viewWidth = std::max(0, width);
    m_viewHeight = std::max(0, height);
    scrollTo(m_scrollX, m_scrollY);
}

int DiagramViewport::zoomedWidth() const
{
    const double left = m_diagram.tracesLeft;
    return static_cast<int>(std::ceil(left + (m_diagram.width - left) * m_zoom));
}

int DiagramViewport::maxScrollX() const
{
    return std::max(0, zoomedWidth() - m_viewWidth);
}

int DiagramViewport::maxScrollY() const
{
    return std::max(0, static_cast<int>(std::ceil(m_diagram.height)) - m_viewHeight);
}

void DiagramViewport::scrollTo(int x, int y)
{
    m_scrollX = std::clamp(x, 0, maxScrollX());
    m_scrollY = std::clamp(y, 0, maxScrollY());
}

double DiagramViewport::toViewX(double x) const
{
    const double left = m_diagram.tracesLeft;
    const double zoomed = x < left ? x : left + (x - left) * m_zoom;
    return zoomed - m_scrollX;
}

DiagramPaintArea DiagramViewport::paintArea(double viewLeft, double viewRight, double viewTop,
                                            double viewBottom) const
{
    return {toDiagramX(viewLeft), toDiagramX(viewRight), viewTop + m_scrollY,
            viewBottom + m_scrollY};
}

std::span<const DiagramPoint> DiagramPaintArea::pointsToPaint(const DiagramPolyline& line) const
{
    if (line.points.empty())
        return {};
    // A trace spans its lane and the one above; a grid line runs down the whole page.
    const double top = std::min(line.points.front().y, line.points.back().y) - diagram::kLaneHeight;
    const double height =
        2 * diagram::kLaneHeight + (line.lane < 0 ? diagram::kLanes * diagram::kLaneHeight : 0);
    if (!showsRows(top, height))
        return {};
    // The points go left to right.
    const auto byX = [](const DiagramPoint& point, double x) { return point.x < x; };
    auto begin = std::lower_bound(line.points.begin(), line.points.end(), firstX, byX);
    auto end = std::lower_bound(begin, line.points.end(), lastX, byX);
    if (begin != line.points.begin())
        --begin;
    if (end != line.points.end())
        ++end;
    return {begin, end};
}

double DiagramViewport::toDiagramX(double viewX) const
{
    const double left = m_diagram.tracesLeft;
    const double zoomed = viewX + m_scrollX;
    return zoomed < left ? zoomed : left + (zoomed - left) / m_zoom;
}

void DiagramViewport::setZoom(double zoom, std::optional<int> anchor)
{
    const int anchorX = anchor.value_or(m_viewWidth / 2);
    const double kept = toDiagramX(anchorX);
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const double left = m_diagram.tracesLeft;
    int scrollX = m_scrollX;
    if (kept >= left)
        scrollX = static_cast<int>(std::lround(left + (kept - left) * m_zoom - anchorX));
    scrollTo(scrollX, m_scrollY);
}

std::optional<DiagramCell> DiagramViewport::cellAt(int viewX, int viewY) const
{
    if (viewX < m_diagram.tracesLeft)
        return std::nullopt; // the lane names cover the traces scrolled under them
    return m_diagram.cellAt(toDiagramX(viewX), viewY + m_scrollY);
}

bool DiagramViewport::showCell(const DiagramCell& cell)
{
    const std::optional<double> top = m_diagram.pageTop(cell.page);
    if (!top)
        return false;
    m_marked = cell;
    const double left = m_diagram.tracesLeft;
    const double x = left + (m_diagram.stepX(cell.step) - left) * m_zoom;
    scrollTo(static_cast<int>(x - left - (m_viewWidth - left) / 2),
             static_cast<int>(*top + diagram::kPageHeight / 2 - m_viewHeight / 2.0));
    return true;
}

bool DiagramViewport::press(DiagramKey key)
{
    switch (key) {
    case DiagramKey::ZoomIn:
        setZoom(m_zoom * kZoomStep);
        break;
    case DiagramKey::ZoomOut:
        setZoom(m_zoom / kZoomStep);
        break;
    case DiagramKey::ZoomReset:
        setZoom(1);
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
        scrollTo(m_scrollX, m_scrollY - m_viewHeight);
        break;
    case DiagramKey::PageDown:
        scrollTo(m_scrollX, m_scrollY + m_viewHeight);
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
