// SPDX-License-Identifier: MIT
#include "DiagramView.h"

#include "KeyBindings.h"
#include "PlanPainter.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <utility>

namespace vellaro {

// Shows a DiagramDriver's diagram in a scroll area. The driver holds the zoom, scrolling and size.
// Scrolling, wheel, resize and handled key events are passed to it, then viewportChanged() copies
// its state back into the bars and repaints. Pointer moves and clicks are only reported, so any
// repaint they need must be asked for from outside. The driver is held by reference and must
// outlive its use here.
DiagramView::DiagramView(DiagramDriver& driver, QWidget* parent)
    : QAbstractScrollArea(parent), m_driver(driver)
{
    setUp();
}

// m_plain is declared before m_driver in the class, so it is already built when the reference
// binds to it; the declarations must keep that order.
DiagramView::DiagramView(QWidget* parent)
    : QAbstractScrollArea(parent), m_plain(std::make_unique<PlainDiagram>()), m_driver(*m_plain)
{
    setUp();
}

void DiagramView::setDiagram(Diagram diagram)
{
    // With an outside driver m_plain is null: the diagram is dropped and the view merely
    // refreshes.
    if (m_plain)
        m_plain->setDiagram(std::move(diagram));
    viewportChanged();
}

void DiagramView::setUp()
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and hovering would not reach
    // the driver.
    viewport()->setMouseTracking(true);
    // The plan's first layer fills the whole view: Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::CrossCursor);
    // A small minimum: the window around it can be made small.
    setMinimumSize(160, 80);
    horizontalScrollBar()->setSingleStep(DiagramViewport::kLineAcross);
    verticalScrollBar()->setSingleStep(DiagramViewport::kLineDown);
    // syncBars() also changes the bars' values. The flag keeps those changes from returning to the
    // driver half done, with the new horizontal value beside the old vertical one.
    const auto scrolled = [this] {
        if (m_syncing)
            return;
        m_driver.scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewportChanged();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

QPointF DiagramView::viewportPoint(int page, int step, double y) const
{
    // The page's top and y are added in diagram units before conversion. A page without a top
    // counts from 0.
    const DiagramViewport& view = m_driver.viewport();
    return {view.stepViewX(step), view.toViewY(view.diagram().pageTop(page).value_or(0) + y)};
}

void DiagramView::viewportChanged()
{
    syncBars();
    viewport()->update();
}

void DiagramView::tracesChanged()
{
    syncBars();
    const DiagramViewport& view = m_driver.viewport();
    // A different frame means more than the traces has moved, so the whole view is repainted.
    if (diagramFrame(view) != m_painted) {
        viewport()->update();
        return;
    }
    const PlanBox area = tracesArea(view);
    // toAlignedRect() rounds outwards so that no edge pixel stays stale: x 10.4 and width 5.2
    // cover pixels 10 up to 16.
    viewport()->update(QRectF(area.x, area.y, area.width, area.height).toAlignedRect());
}

void DiagramView::syncBars()
{
    const DiagramViewport& view = m_driver.viewport();
    m_syncing = true;
    QScrollBar* across = horizontalScrollBar();
    // The range goes first because a scroll bar clamps its value: with an old maximum of 100, a
    // scroll of 250 would end at 100.
    across->setRange(0, view.maxScrollX());
    across->setPageStep(view.tracesWidth());
    across->setValue(view.scrollX());
    QScrollBar* down = verticalScrollBar();
    down->setRange(0, view.maxScrollY());
    down->setPageStep(view.tracesHeight());
    down->setValue(view.scrollY());
    m_syncing = false;
}

void DiagramView::paintDiagram(QPainter& painter, const std::optional<QRectF>& needed) const
{
    const QFont shown = font();
    // The driver gets a way to measure text in the very font the plan is then painted with.
    const auto width = [&shown](const std::string& text) {
        return planTextWidth(shown, PaintPlan{}.textSize, text);
    };
    paintPlan(painter, m_driver.paintPlan(width), shown, needed);
}

void DiagramView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    paintDiagram(painter, QRectF(event->rect()));
    m_painted = diagramFrame(m_driver.viewport());
}

void DiagramView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's size, not the widget's, which includes the scroll bars.
    m_driver.resized(viewport()->width(), viewport()->height());
    viewportChanged();
}

void DiagramView::wheelEvent(QWheelEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // angleDelta() counts eighths of a degree, 120 for a usual wheel notch. The base class is not
    // called, so it does not scroll a second time.
    m_driver.wheel(event->angleDelta().y(), modifiers & Qt::ControlModifier,
                   modifiers & Qt::ShiftModifier, static_cast<int>(event->position().x()));
    viewportChanged();
    event->accept();
}

QKeySequence boundKeys(const char* name)
{
    // PortableText reads the names the same way whatever language the interface uses.
    return QKeySequence(QString::fromLatin1(name), QKeySequence::PortableText);
}

void DiagramView::keyPressEvent(QKeyEvent* event)
{
    // A window may take these keys first as shortcuts of its own, wherever its focus is.
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    // The keypad flag is dropped above, so Ctrl with the keypad's Right matches "Ctrl+Right". A
    // key the driver declines goes on to the scroll area.
    for (const DiagramKeyBinding& binding : diagramKeyBindings())
        if (boundKeys(binding.key)[0] == pressed && m_driver.press(binding.meaning)) {
            viewportChanged();
            event->accept();
            return;
        }
    QAbstractScrollArea::keyPressEvent(event);
}

void DiagramView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_driver.pointerMoved(at.x(), at.y());
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DiagramView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_driver.clicked(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void DiagramView::leaveEvent(QEvent* event)
{
    // No more moves arrive once the pointer is outside, so the driver has to be told.
    m_driver.pointerLeft();
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace vellaro
