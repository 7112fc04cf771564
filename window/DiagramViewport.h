#pragma once
/// @file
/// The part of the timing diagram a window shows: zoom, scrolling, the marked
/// step and what lies under the pointer, the same in every front end.

#include "Diagram.h"

#include <optional>
#include <span>

namespace vellaro {

/// The keys the diagram answers to; each front end maps its own key codes.
enum class DiagramKey {
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End
};

/// The part of a Diagram that one paint covers, in its own units (x at zoom 1,
/// y unscrolled), so that each window paints only what can be seen.
struct DiagramPaintArea {
    double firstX = 0;
    double lastX = 0;
    double topY = 0;
    double bottomY = 0;

    bool showsRows(double y, double height) const { return y + height >= topY && y <= bottomY; }
    bool showsColumns(double x, double width) const { return x + width >= firstX && x <= lastX; }
    /// The points of @p line worth painting: those across the area and one
    /// more on each side, so the segments that cross its edges are drawn;
    /// none when the line's lane is out of view.
    std::span<const DiagramPoint> pointsToPaint(const DiagramPolyline& line) const;
};

/// A view of a Diagram: zoomed horizontally around the traces (the lane names
/// stay put), scrolled in whole pixels. View coordinates are pixels from the
/// top-left corner of the area the diagram is painted in.
class DiagramViewport {
public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 64;
    static constexpr double kZoomStep = 1.25;
    /// One arrow key or one line of the wheel.
    static constexpr int kLineAcross = static_cast<int>(diagram::kStepWidth * 4);
    static constexpr int kLineDown = static_cast<int>(diagram::kLaneHeight * 2);

    /// Replaces the diagram; the zoom and scrolling stay (within the new
    /// size), the mark stays when its page is still shown.
    void setDiagram(Diagram diagram);
    const Diagram& diagram() const { return m_diagram; }

    void setViewSize(int width, int height);
    int viewWidth() const { return m_viewWidth; }
    int viewHeight() const { return m_viewHeight; }

    double zoom() const { return m_zoom; }
    /// Zooms (within kMinZoom..kMaxZoom) keeping the diagram point under the
    /// view x @p anchor in place; the middle of the view when not given.
    void setZoom(double zoom, std::optional<int> anchor = std::nullopt);

    int scrollX() const { return m_scrollX; }
    int scrollY() const { return m_scrollY; }
    int maxScrollX() const;
    int maxScrollY() const;
    /// Scrolls to the given offsets, kept within 0..max.
    void scrollTo(int x, int y);

    /// Diagram x (at zoom 1) to view x, and back; y is only scrolled.
    double toViewX(double x) const;
    double toDiagramX(double viewX) const;
    double toViewY(double y) const { return y - m_scrollY; }

    /// What of the diagram lies in the view pixels from @p viewLeft to
    /// @p viewRight across and from @p viewTop to @p viewBottom down.
    DiagramPaintArea paintArea(double viewLeft, double viewRight, double viewTop,
                               double viewBottom) const;

    /// The step under a view point; none over the lane names or between pages.
    std::optional<DiagramCell> cellAt(int viewX, int viewY) const;

    /// Scrolls @p cell to the middle of the view and marks it; false (nothing
    /// changed) when its page is not shown.
    bool showCell(const DiagramCell& cell);
    const std::optional<DiagramCell>& markedCell() const { return m_marked; }

    /// A key press; false when the key means nothing here.
    bool press(DiagramKey key);
    /// The wheel turned by @p delta (120 a notch, away from the user positive)
    /// at view x @p pointerX: zooms with Control, scrolls across with Shift,
    /// else scrolls down.
    void wheel(int delta, bool control, bool shift, int pointerX);

private:
    int zoomedWidth() const;

    Diagram m_diagram;
    double m_zoom = 1;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    std::optional<DiagramCell> m_marked;
};

} // namespace vellaro
