#include "DiagramView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

constexpr double kZoomStep = 1.25;

QColor fillOf(DiagramStyle style)
{
    switch (style) {
    case DiagramStyle::HeldSteps:
        return QColor(0xfb, 0xe3, 0xc8);
    case DiagramStyle::FindingMark:
        return QColor(0xf6, 0xc5, 0x42, 180);
    default:
        return QColor(0xcc, 0xcc, 0xcc);
    }
}

QPen cosmetic(const QColor& colour)
{
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    return pen;
}

QPen penOf(DiagramStyle style)
{
    switch (style) {
    // One-pixel cosmetic pens take the rasterizer's fast path: a redraw stays
    // cheap when the view is zoomed out and every edge of the image is in sight.
    case DiagramStyle::Signal:
        return cosmetic(QColor(0x1c, 0x4f, 0x9c));
    case DiagramStyle::Hold:
        return cosmetic(QColor(0xb3, 0x26, 0x1e));
    case DiagramStyle::Grid:
        return cosmetic(QColor(0xcc, 0xcc, 0xcc));
    case DiagramStyle::StepNumber:
        return QPen(QColor(0x66, 0x66, 0x66));
    default:
        return QPen(QColor(0x22, 0x22, 0x22));
    }
}

} // namespace

DiagramView::DiagramView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(colours);
    horizontalScrollBar()->setSingleStep(static_cast<int>(diagram::kStepWidth * 4));
    verticalScrollBar()->setSingleStep(static_cast<int>(diagram::kLaneHeight * 2));
}

void DiagramView::setDiagram(Diagram diagram)
{
    m_diagram = std::move(diagram);
    if (m_marked && !m_diagram.pageTop(m_marked->page))
        m_marked.reset();
    m_hovered.reset();
    updateScrollBars();
    viewport()->update();
}

double DiagramView::toViewX(double x) const
{
    const double left = m_diagram.tracesLeft;
    const double zoomed = x < left ? x : left + (x - left) * m_zoom;
    return zoomed - horizontalScrollBar()->value();
}

double DiagramView::toDiagramX(double viewX) const
{
    const double left = m_diagram.tracesLeft;
    const double zoomed = viewX + horizontalScrollBar()->value();
    return zoomed < left ? zoomed : left + (zoomed - left) / m_zoom;
}

double DiagramView::toViewY(double y) const
{
    return y - verticalScrollBar()->value();
}

void DiagramView::updateScrollBars()
{
    const double left = m_diagram.tracesLeft;
    const double width = left + (m_diagram.width - left) * m_zoom;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0,
                                    std::max(0, static_cast<int>(std::ceil(width)) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(m_diagram.height)) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void DiagramView::setZoom(double zoom, std::optional<int> anchor)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const int anchorX = anchor.value_or(viewport()->width() / 2);
    const double keep = toDiagramX(anchorX);
    m_zoom = zoom;
    updateScrollBars();
    if (keep >= m_diagram.tracesLeft) {
        const double zoomed = m_diagram.tracesLeft + (keep - m_diagram.tracesLeft) * m_zoom;
        horizontalScrollBar()->setValue(static_cast<int>(std::lround(zoomed - anchorX)));
    }
    viewport()->update();
}

void DiagramView::showCell(const DiagramCell& cell, bool mark)
{
    const std::optional<double> top = m_diagram.pageTop(cell.page);
    if (!top)
        return;
    if (mark)
        m_marked = cell;
    const double left = m_diagram.tracesLeft;
    const double x = left + (m_diagram.stepX(cell.step) - left) * m_zoom;
    horizontalScrollBar()->setValue(static_cast<int>(x - left - (viewport()->width() - left) / 2));
    verticalScrollBar()->setValue(
        static_cast<int>(*top + diagram::kPageHeight / 2 - viewport()->height() / 2));
    viewport()->update();
}

std::optional<DiagramCell> DiagramView::cellAt(const QPoint& viewportPoint) const
{
    if (viewportPoint.x() < m_diagram.tracesLeft)
        return std::nullopt; // the lane names cover the traces scrolled under them
    return m_diagram.cellAt(toDiagramX(viewportPoint.x()),
                            viewportPoint.y() + verticalScrollBar()->value());
}

QPointF DiagramView::viewportPoint(int page, int step, double laneY) const
{
    return {toViewX(m_diagram.stepX(step)), toViewY(*m_diagram.pageTop(page) + laneY)};
}

void DiagramView::paintDiagram(QPainter& painter, const QRect& area) const
{
    const double left = m_diagram.tracesLeft;
    const double firstX = toDiagramX(std::max<double>(area.left(), left));
    const double lastX = toDiagramX(area.right() + 1);
    const double topY = area.top() + verticalScrollBar()->value();
    const double bottomY = area.bottom() + 1 + verticalScrollBar()->value();
    const auto rowsVisible = [&](double y, double height) {
        return y + height >= topY && y <= bottomY;
    };
    const auto columnsVisible = [&](double x, double width) {
        return x + width >= firstX && x <= lastX;
    };

    painter.save();
    painter.setClipRect(QRectF(left, area.top(), area.right() + 1 - left, area.height()));
    for (const DiagramRect& rect : m_diagram.rects) {
        if (!rowsVisible(rect.y, rect.height) || !columnsVisible(rect.x, rect.width))
            continue;
        const double x = toViewX(rect.x);
        // At least one pixel wide, so a lone held step never vanishes when zoomed out.
        painter.fillRect(
            QRectF(x, toViewY(rect.y), std::max(1.0, rect.width * m_zoom), rect.height),
            fillOf(rect.style));
    }
    if (m_marked) {
        const double top = *m_diagram.pageTop(m_marked->page);
        const QRectF cell(
            toViewX(m_diagram.stepX(m_marked->step)), toViewY(Diagram::laneTop(top, 0)),
            std::max(2.0, diagram::kStepWidth * m_zoom), diagram::kLanes * diagram::kLaneHeight);
        painter.setPen(QPen(QColor(0xd0, 0x10, 0x60), 2));
        painter.drawRect(cell);
    }
    QVector<QPointF> points;
    for (const DiagramPolyline& line : m_diagram.lines) {
        const DiagramPoint& first = line.points.front();
        const DiagramPoint& last = line.points.back();
        const double top = std::min(first.y, last.y) - diagram::kLaneHeight;
        if (!rowsVisible(top, 2 * diagram::kLaneHeight +
                                  (line.lane < 0 ? diagram::kLanes * diagram::kLaneHeight : 0)))
            continue;
        // The points go left to right: paint from the one before the view to the one after.
        const auto byX = [](const DiagramPoint& point, double x) { return point.x < x; };
        auto begin = std::lower_bound(line.points.begin(), line.points.end(), firstX, byX);
        auto end = std::lower_bound(begin, line.points.end(), lastX, byX);
        if (begin != line.points.begin())
            --begin;
        if (end != line.points.end())
            ++end;
        points.clear();
        for (auto it = begin; it != end; ++it)
            points.append(QPointF(toViewX(it->x), toViewY(it->y)));
        painter.setPen(penOf(line.style));
        painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
    }
    painter.restore();

    // The label column stays in place over the traces scrolled under it.
    painter.fillRect(QRectF(0, area.top(), left, area.height()), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(diagram::kTextSize + 2));
    painter.setFont(font);
    const double textHeight = diagram::kTextSize + 6;
    for (const DiagramText& text : m_diagram.texts) {
        if (!rowsVisible(text.y - textHeight / 2, textHeight))
            continue;
        const bool inTraces = text.x >= left;
        if (inTraces && !columnsVisible(text.x, 40 / m_zoom))
            continue;
        const double x = toViewX(text.x);
        const double y = toViewY(text.y) - textHeight / 2;
        QFont textFont = font;
        textFont.setBold(text.style == DiagramStyle::PageTitle);
        painter.setFont(textFont);
        painter.setPen(penOf(text.style));
        if (inTraces)
            painter.setClipRect(QRectF(left, area.top(), area.right() + 1 - left, area.height()));
        else
            painter.setClipping(false);
        switch (text.anchor) {
        case TextAnchor::Start:
            painter.drawText(QRectF(x, y, 200, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromStdString(text.text));
            break;
        case TextAnchor::Middle:
            painter.drawText(QRectF(x - 100, y, 200, textHeight),
                             Qt::AlignHCenter | Qt::AlignVCenter,
                             QString::fromStdString(text.text));
            break;
        case TextAnchor::End:
            painter.drawText(QRectF(x - 200, y, 200, textHeight), Qt::AlignRight | Qt::AlignVCenter,
                             QString::fromStdString(text.text));
            break;
        }
    }
    painter.setClipping(false);
}

void DiagramView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    paintDiagram(painter, event->rect());
}

void DiagramView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void DiagramView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta.y() != 0)
            setZoom(m_zoom * std::pow(kZoomStep, delta.y() / 120.0),
                    static_cast<int>(event->position().x()));
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.y());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void DiagramView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setZoom(m_zoom * kZoomStep);
        break;
    case Qt::Key_Minus:
        setZoom(m_zoom / kZoomStep);
        break;
    case Qt::Key_0:
        setZoom(1);
        break;
    case Qt::Key_Left:
        across->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Up:
        down->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        down->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        down->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        down->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        across->setValue(0);
        break;
    case Qt::Key_End:
        across->setValue(across->maximum());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DiagramView::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<DiagramCell> cell = cellAt(event->position().toPoint());
    if (cell != m_hovered) {
        m_hovered = cell;
        emit cellHovered(cell);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DiagramView::leaveEvent(QEvent* event)
{
    if (m_hovered) {
        m_hovered.reset();
        emit cellHovered(std::nullopt);
    }
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace vellaro
