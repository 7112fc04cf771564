// SPDX-License-Identifier: MIT
#include "PlanPainter.h"

#include "WideText.h"

#include <cmath>
#include <vector>

namespace vellaro::win32 {

namespace {

// Draws a paint plan on a device context with GDI. Layers go in the plan's order and, within each,
// fills come first, then lines, frames and texts, so later kinds lie over earlier ones.
// Coordinates are rounded to whole pixels and colours made opaque on the way, as GDI pens and
// brushes take neither fractions nor opacity. The device context's state is saved at the start and
// restored at the end.
int toPixel(double value)
{
    return static_cast<int>(std::lround(value));
}

RECT toRect(const PlanBox& box)
{
    // Each edge is rounded by itself, not the width, so boxes that share an edge meet on the same
    // pixel: 10.4 to 20.6 becomes 10 to 21.
    return {toPixel(box.x), toPixel(box.y), toPixel(box.right()), toPixel(box.bottom())};
}


/// A GDI object deleted at the end of the scope.
class GdiObject {
public:
    explicit GdiObject(HGDIOBJ object) : m_object(object) {}
    // A copy would delete the same handle a second time.
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject()
    {
        if (m_object != nullptr)
            DeleteObject(m_object);
    }
    HGDIOBJ get() const { return m_object; }

private:
    HGDIOBJ m_object;
};

UINT alignmentOf(PlanAlign align)
{
    switch (align) {
    case PlanAlign::Centre:
        return DT_CENTER;
    case PlanAlign::Right:
        return DT_RIGHT;
    case PlanAlign::Left:
        break;
    }
    return DT_LEFT;
}

} // namespace

COLORREF toColorRef(Colour colour)
{
    const Colour opaque = colour.opacity < 1 ? overBackground(colour) : colour;
    return RGB(opaque.red, opaque.green, opaque.blue);
}

void paintPlan(HDC dc, const PaintPlan& plan, HFONT font, HFONT boldFont)
{
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    std::vector<POINT> points;
    for (const PlanLayer& layer : plan.layers) {
        // IntersectClipRect can only shrink the clip region, so each layer has a saved state of
        // its own; otherwise it would also be cut by the clips of the layers before it.
        const int layerSaved = SaveDC(dc);
        const RECT clip = toRect(layer.clip);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        for (const PlanFill& fill : layer.fills) {
            const RECT box = toRect(fill.box);
            GdiObject brush(CreateSolidBrush(toColorRef(fill.colour)));
            if (fill.colour.opacity < 1) {
                // See-through: the colour multiplies what is already there
                // (destination AND brush), so traces under a shade still show.
                constexpr DWORD kDestinationAndBrush = 0x00A000C9;
                // An AND with white gives the brush's colour, with black it stays black. The
                // previous brush goes back before the scope ends, because GDI does not delete a
                // brush that is still selected.
                HGDIOBJ previous = SelectObject(dc, brush.get());
                PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top,
                       kDestinationAndBrush);
                SelectObject(dc, previous);
            } else {
                FillRect(dc, &box, static_cast<HBRUSH>(brush.get()));
            }
        }
        for (const PlanLine& line : layer.lines) {
            points.clear();
            for (const PlanPoint& point : line.points)
                points.push_back({toPixel(point.x), toPixel(point.y)});
            if (points.size() < 2)
                continue;
            // A width under 0.5 rounds to 0, which CreatePen still draws one pixel wide.
            GdiObject pen(CreatePen(PS_SOLID, toPixel(line.width), toColorRef(line.colour)));
            HGDIOBJ previous = SelectObject(dc, pen.get());
            Polyline(dc, points.data(), static_cast<int>(points.size()));
            SelectObject(dc, previous);
        }
        for (const PlanFrame& frame : layer.frames) {
            const RECT box = toRect(frame.box);
            GdiObject pen(
                CreatePen(PS_INSIDEFRAME, toPixel(frame.width), toColorRef(frame.colour)));
            HGDIOBJ previousPen = SelectObject(dc, pen.get());
            // Rectangle also fills with the current brush; the null brush keeps what the frame
            // surrounds.
            HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, box.left, box.top, box.right, box.bottom);
            SelectObject(dc, previousBrush);
            SelectObject(dc, previousPen);
        }
        for (const PlanText& text : layer.texts) {
            // The replaced font is not kept here: the layer's RestoreDC selects it again.
            SelectObject(dc, text.bold && boldFont != nullptr ? boldFont : font);
            SetTextColor(dc, toColorRef(text.colour));
            RECT box = toRect(text.box);
            std::wstring wide = widen(text.text);
            DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &box,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP |
                          alignmentOf(text.align));
        }
        RestoreDC(dc, layerSaved);
    }
    RestoreDC(dc, saved);
}

double planTextWidth(HDC dc, HFONT font, const std::string& text)
{
    HGDIOBJ previous = SelectObject(dc, font);
    const std::wstring wide = widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    return size.cx;
}

} // namespace vellaro::win32
