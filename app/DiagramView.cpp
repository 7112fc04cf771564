#include "DiagramView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace vellaro {

namespace {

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
    horizontalScrollBar()->setSingleStep(DiagramViewport::kLineAcross);
    verticalScrollBar()->setSingleStep(DiagramViewport::kLineDown);
    const auto scrolled = [this] {
        m_viewport.scrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewport()->update();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

void DiagramView::viewportChanged()
{
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    const QSignalBlocker blockAcross(across);
    const QSignalBlocker blockDown(down);
    across->setRange(0, m_viewport.maxScrollX());
    across->setPageStep(m_viewport.viewWidth());
    across->setValue(m_viewport.scrollX());
    down->setRange(0, m_viewport.maxScrollY());
    down->setPageStep(m_viewport.viewHeight());
    down->setValue(m_viewport.scrollY());
    viewport()->update();
}

void DiagramView::setDiagram(Diagram diagram)
{
    m_viewport.setDiagram(std::move(diagram));
    m_hovered.reset();
    viewportChanged();
}

void DiagramView::setZoom(double zoom, std::optional<int> anchor)
{
    m_viewport.setZoom(zoom, anchor);
    viewportChanged();
}

void DiagramView::showCell(const DiagramCell& cell)
{
    if (m_viewport.showCell(cell))
        viewportChanged();
}

std::optional<DiagramCell> DiagramView::cellAt(const QPoint& viewportPoint) const
{
    return m_viewport.cellAt(viewportPoint.x(), viewportPoint.y());
}

QPointF DiagramView::viewportPoint(int page, int step, double laneY) const
{
    const Diagram& shown = m_viewport.diagram();
    return {m_viewport.toViewX(shown.stepX(step)),
            m_viewport.toViewY(*shown.pageTop(page) + laneY)};
}

void DiagramView::paintDiagram(QPainter& painter, const QRect& area) const
{
    const Diagram& shown = m_viewport.diagram();
    const double zoom = m_viewport.zoom();
    const double left = shown.tracesLeft;
    const DiagramPaintArea inView = m_viewport.paintArea(
        std::max<double>(area.left(), left), area.right() + 1, area.top(), area.bottom() + 1);

    painter.save();
    painter.setClipRect(QRectF(left, area.top(), area.right() + 1 - left, area.height()));
    for (const DiagramRect& rect : shown.rects) {
        if (!inView.showsRows(rect.y, rect.height) || !inView.showsColumns(rect.x, rect.width))
            continue;
        const double x = m_viewport.toViewX(rect.x);
        // At least one pixel wide, so a lone held step never vanishes when zoomed out.
        painter.fillRect(
            QRectF(x, m_viewport.toViewY(rect.y), std::max(1.0, rect.width * zoom), rect.height),
            fillOf(rect.style));
    }
    if (const std::optional<DiagramCell>& marked = m_viewport.markedCell()) {
        const double top = *shown.pageTop(marked->page);
        const QRectF cell(m_viewport.toViewX(shown.stepX(marked->step)),
                          m_viewport.toViewY(Diagram::laneTop(top, 0)),
                          std::max(2.0, diagram::kStepWidth * zoom),
                          diagram::kLanes * diagram::kLaneHeight);
        painter.setPen(QPen(QColor(0xd0, 0x10, 0x60), 2));
        painter.drawRect(cell);
    }
    QVector<QPointF> points;
    for (const DiagramPolyline& line : shown.lines) {
        const std::span<const DiagramPoint> visible = inView.pointsToPaint(line);
        if (visible.empty())
            continue;
        points.clear();
        for (const DiagramPoint& point : visible)
            points.append(QPointF(m_viewport.toViewX(point.x), m_viewport.toViewY(point.y)));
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
    for (const DiagramText& text : shown.texts) {
        if (!inView.showsRows(text.y - textHeight / 2, textHeight))
            continue;
        const bool inTraces = text.x >= left;
        if (inTraces && !inView.showsColumns(text.x, 40 / zoom))
            continue;
        const double x = m_viewport.toViewX(text.x);
        const double y = m_viewport.toViewY(text.y) - textHeight / 2;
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
    m_viewport.setViewSize(viewport()->width(), viewport()->height());
    viewportChanged();
}

void DiagramView::wheelEvent(QWheelEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    m_viewport.wheel(event->angleDelta().y(), modifiers & Qt::ControlModifier,
                     modifiers & Qt::ShiftModifier, static_cast<int>(event->position().x()));
    viewportChanged();
    event->accept();
}

void DiagramView::keyPressEvent(QKeyEvent* event)
{
    static const std::pair<int, DiagramKey> kKeys[] = {
        {Qt::Key_Plus, DiagramKey::ZoomIn},   {Qt::Key_Equal, DiagramKey::ZoomIn},
        {Qt::Key_Minus, DiagramKey::ZoomOut}, {Qt::Key_0, DiagramKey::ZoomReset},
        {Qt::Key_Left, DiagramKey::Left},     {Qt::Key_Right, DiagramKey::Right},
        {Qt::Key_Up, DiagramKey::Up},         {Qt::Key_Down, DiagramKey::Down},
        {Qt::Key_PageUp, DiagramKey::PageUp}, {Qt::Key_PageDown, DiagramKey::PageDown},
        {Qt::Key_Home, DiagramKey::Home},     {Qt::Key_End, DiagramKey::End},
    };
    for (const auto& [key, meaning] : kKeys) {
        if (event->key() == key && m_viewport.press(meaning)) {
            viewportChanged();
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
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
