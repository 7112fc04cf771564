// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The part of the timing diagram a window shows: zoom, scrolling, the label
/// column and the ruler that stay in place, the marked step and what lies
/// under the pointer, the same in every front end.

#include "Diagram.h"

#include <optional>

namespace vellaro {

/// The keys the diagram answers to; each front end maps its own key codes.
enum class DiagramKey {
    ZoomIn,
    ZoomOut,
    Fit, ///< all 256 steps across the width
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    NextEdge,     ///< of the lane under the pointer
    PreviousEdge, ///< of the lane under the pointer
};

/// A view of a Diagram, in pixels from the top-left corner of the area it is
/// painted in: the label column down the left and the ruler along the top stay
/// in place; the traces right of the column are zoomed across (the lanes
/// stretch down to share a window taller than the diagram) and scrolled in
/// whole pixels under them.
class DiagramViewport {
public:
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 32; ///< a step 128 pixels wide: several in any view
    static constexpr double kZoomStep = 1.25;
    /// Wide enough for "maintien" and "Page 15" in the windows' font.
    static constexpr int kLabelColumn = 72;
    static constexpr int kRulerHeight = 18;
    /// Lanes stretch down to at most this many times their height.
    static constexpr double kMaxLaneStretch = 4;
    /// One arrow key or one line of the wheel.
    static constexpr int kLineAcross = static_cast<int>(diagram::kStepWidth * 4);
    static constexpr int kLineDown = static_cast<int>(diagram::kLaneHeight * 2);

    /// Replaces the diagram; the zoom and scrolling stay (within the new
    /// size), the mark stays when its page is still shown.
    void setDiagram(Diagram diagram);
    /// The diagram's findings marked anew; its geometry stays as it is.
    void markFindings(const SheetFindings* findings) { vellaro::markFindings(m_diagram, findings); }
    const Diagram& diagram() const { return m_diagram; }

    /// The size of the whole area, label column and ruler included.
    void setViewSize(int width, int height);
    int viewWidth() const { return m_viewWidth; }
    int viewHeight() const { return m_viewHeight; }

    double zoom() const { return m_zoom; }
    /// Zooms (within kMinZoom..kMaxZoom) keeping the diagram point under the
    /// view x @p anchor in place; the middle of the traces when not given.
    void setZoom(double zoom, std::optional<int> anchor = std::nullopt);
    /// Zooms so that every step fits across, and keeps fitting as the view is
    /// resized until the zoom is changed otherwise; a new viewport starts so.
    void fit();
    bool fitted() const { return m_fitted; }
    /// View pixels down per diagram unit, 1 or more.
    double stretch() const;

    int scrollX() const { return m_scrollX; }
    int scrollY() const { return m_scrollY; }
    int maxScrollX() const;
    int maxScrollY() const;
    /// Scrolls to the given offsets, kept within 0..max.
    void scrollTo(int x, int y);
    /// The traces' part of the view across and down, as a scroll bar's page.
    int tracesWidth() const;
    int tracesHeight() const;

    /// Diagram x (at or right of tracesLeft) to view x, and back.
    double toViewX(double x) const;
    double toDiagramX(double viewX) const;
    /// Diagram y to view y, and back.
    double toViewY(double y) const;
    double toDiagramY(double viewY) const;
    /// The view x of the left edge of @p step (0..256).
    double stepViewX(int step) const { return toViewX(m_diagram.stepX(step)); }

    /// The step and lane under a view point; none over the label column, the
    /// ruler or between pages.
    std::optional<DiagramHit> hitAt(int viewX, int viewY) const;
    /// The step under view x @p viewX whatever the height; none over the label
    /// column or past the last step.
    std::optional<int> stepAt(int viewX) const;

    /// Scrolls @p cell to the middle of the view and marks it; false (nothing
    /// changed) when its page is not shown.
    bool showCell(const Cell& cell);
    const std::optional<Cell>& markedCell() const { return m_marked; }
    void clearMark() { m_marked.reset(); }
    /// Scrolls across, only when @p step is out of view, to bring it to the middle.
    void revealStep(int step);

    /// A key that zooms or scrolls; false when the key is not one of those.
    bool press(DiagramKey key);
    /// The wheel turned by @p delta (120 a notch, away from the user positive)
    /// at view x @p pointerX: zooms with Control, scrolls across with Shift,
    /// else scrolls down.
    void wheel(int delta, bool control, bool shift, int pointerX);

private:
    double tracesSpan() const { return m_diagram.width - m_diagram.tracesLeft; }

    Diagram m_diagram;
    double m_zoom = 1;
    bool m_fitted = true;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    std::optional<Cell> m_marked;
};

} // namespace vellaro
