#pragma once

#include "Diagram.h"
#include "DiagramViewport.h"

#include <QAbstractScrollArea>

#include <optional>

namespace vellaro {

/// Paints a Diagram through a DiagramViewport (zoom, scrolling, the marked step
/// and the cell under the pointer, shared with the other windows), scrolled
/// with the bars, the wheel and the keyboard. Only what is in view is painted,
/// so a redraw costs about the same at every zoom.
class DiagramView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DiagramView(QWidget* parent = nullptr);

    void setDiagram(Diagram diagram);
    const Diagram& diagram() const { return m_viewport.diagram(); }

    double zoom() const { return m_viewport.zoom(); }
    /// Zooms keeping the diagram x under the viewport x @p anchor in place.
    void setZoom(double zoom, std::optional<int> anchor = std::nullopt);

    /// Scrolls @p cell into the middle of the view and frames it.
    void showCell(const DiagramCell& cell);
    std::optional<DiagramCell> markedCell() const { return m_viewport.markedCell(); }

    /// The cell under a point of the viewport.
    std::optional<DiagramCell> cellAt(const QPoint& viewportPoint) const;
    /// The viewport point where the left edge of (page, step) at the top of
    /// lane @p lane is painted; for tests and hit checks.
    QPointF viewportPoint(int page, int step, double laneY) const;

    /// The zoom, scrolling and size the diagram is shown with.
    const DiagramViewport& viewportState() const { return m_viewport; }

    /// Paints the visible part onto @p painter, as paintEvent does.
    void paintDiagram(QPainter& painter, const QRect& area) const;

signals:
    /// The pointer moved onto a cell, or off every cell (std::nullopt).
    void cellHovered(std::optional<vellaro::DiagramCell> cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    /// The bars and the picture after the viewport changed.
    void viewportChanged();

    DiagramViewport m_viewport;
    std::optional<DiagramCell> m_hovered;
};

} // namespace vellaro
