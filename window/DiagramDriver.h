// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What a front end's diagram widget drives: a viewport, its paint plan, and
/// the events of the area it is painted in.

#include "DiagramPaintPlan.h"
#include "DiagramViewport.h"

namespace vellaro {

/// The rules behind one diagram area; positions are pixels of that area.
class DiagramDriver {
public:
    virtual ~DiagramDriver() = default;

    virtual const DiagramViewport& viewport() const = 0;
    virtual PaintPlan paintPlan(const TextWidth& width) const = 0;

    virtual void resized(int width, int height) = 0;
    /// The scroll bars were moved to these offsets.
    virtual void scrolled(int x, int y) = 0;
    virtual void wheel(int delta, bool control, bool shift, int pointerX) = 0;
    /// A key meant for the diagram; false when it does nothing here.
    virtual bool press(DiagramKey key) = 0;
    virtual void pointerMoved(int x, int y) { (void)x, (void)y; }
    virtual void pointerLeft() {}
    virtual void clicked(int x, int y, bool shift) { (void)x, (void)y, (void)shift; }
    /// The pointer moved with its button down, the button was released, a double-click.
    virtual void dragged(int x, int y) { (void)x, (void)y; }
    virtual void released() {}
    virtual void doubleClicked(int x, int y) { (void)x, (void)y; }
};

/// A diagram shown as it is: zoom, scrolling and the paint plan, no more; for
/// a window that adds its own marks and pointer on top.
class PlainDiagram final : public DiagramDriver {
public:
    void setDiagram(Diagram diagram) { m_viewport.setDiagram(std::move(diagram)); }
    DiagramViewport& viewport() { return m_viewport; }

    const DiagramViewport& viewport() const override { return m_viewport; }
    PaintPlan paintPlan(const TextWidth& width) const override
    {
        return planDiagramPaint(m_viewport, {}, {}, width);
    }
    void resized(int width, int height) override { m_viewport.setViewSize(width, height); }
    void scrolled(int x, int y) override { m_viewport.scrollTo(x, y); }
    void wheel(int delta, bool control, bool shift, int pointerX) override
    {
        m_viewport.wheel(delta, control, shift, pointerX);
    }
    bool press(DiagramKey key) override { return m_viewport.press(key); }

private:
    DiagramViewport m_viewport;
};

} // namespace vellaro
