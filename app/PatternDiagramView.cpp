// SPDX-License-Identifier: MIT
#include "PatternDiagramView.h"

#include "PatternDiagramDriver.h"

#include <QMouseEvent>

namespace vellaro {

// Turns left-button drags, releases and double-clicks into driver calls in whole widget pixels,
// and leaves presses and the remaining mouse events to the base class. Presses, drags and
// double-clicks are followed by viewportChanged(), after the driver has had its turn.
PatternDiagramView::PatternDiagramView(PatternDiagramDriver& driver, QWidget* parent)
    : DiagramView(driver, parent), m_driver(driver)
{
}

void PatternDiagramView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    DiagramView::mousePressEvent(event);
    viewportChanged();
}

void PatternDiagramView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event's button() is Qt::NoButton, so the held buttons are tested instead. A drag ends
    // here and does not reach the base class.
    if (event->buttons() & Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_driver.dragged(at.x(), at.y());
        viewportChanged();
        event->accept();
        return;
    }
    DiagramView::mouseMoveEvent(event);
}

void PatternDiagramView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves a drag in progress alone.
    if (event->button() == Qt::LeftButton)
        m_driver.released();
    DiagramView::mouseReleaseEvent(event);
}

void PatternDiagramView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_driver.doubleClicked(at.x(), at.y());
        viewportChanged();
        event->accept();
        return;
    }
    DiagramView::mouseDoubleClickEvent(event);
}

} // namespace vellaro
