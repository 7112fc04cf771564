// SPDX-License-Identifier: MIT
#pragma once

#include "DiagramDriver.h"

#include <QAbstractScrollArea>

#include <memory>
#include <optional>

#include <QKeySequence>

namespace vellaro {

/// A key as the binding tables of window/ name it ("Left", "PgUp", "Ctrl+Right").
QKeySequence boundKeys(const char* name);

/// A timing diagram's area: paints its driver's paint plan and hands the
/// driver the scroll bars, the wheel, the keys, the pointer and the clicks.
/// Only what is in view is painted, so a redraw costs about the same at every zoom.
class DiagramView : public QAbstractScrollArea {
    Q_OBJECT
public:
    /// Driven by @p driver, such as the Chronogramme's rules.
    explicit DiagramView(DiagramDriver& driver, QWidget* parent = nullptr);
    /// Driven by a PlainDiagram of its own, given its diagram with setDiagram().
    explicit DiagramView(QWidget* parent = nullptr);

    /// Only for a view with a PlainDiagram of its own.
    void setDiagram(Diagram diagram);
    const Diagram& diagram() const { return m_driver.viewport().diagram(); }
    /// The zoom, scrolling and size the diagram is shown with.
    const DiagramViewport& viewportState() const { return m_driver.viewport(); }

    /// The view point where the left edge of (page, step) is painted, @p y
    /// diagram units below the top of its page; for tests and hit checks.
    QPointF viewportPoint(int page, int step, double y) const;

    /// The bars and the picture after the driver's viewport changed.
    void viewportChanged();
    /// As viewportChanged(), after a change of the traces or their marks alone,
    /// for a driver whose cursors and ruler scale stay as they are: with the
    /// frame last painted, only the traces' area is painted again.
    void tracesChanged();
    /// Paints the view onto @p painter, as paintEvent does: all of it, or the
    /// layers that reach into @p needed.
    void paintDiagram(QPainter& painter, const std::optional<QRectF>& needed = std::nullopt) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setUp();
    void syncBars();

    std::unique_ptr<PlainDiagram> m_plain;
    DiagramDriver& m_driver;
    bool m_syncing = false;
    DiagramFrame m_painted; ///< the frame of the last paint
};

} // namespace vellaro
