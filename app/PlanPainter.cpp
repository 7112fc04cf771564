// SPDX-License-Identifier: MIT
#include "PlanPainter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vellaro {

QColor toQColor(Colour colour)
{
    QColor qt(colour.red, colour.green, colour.blue);
    qt.setAlphaF(static_cast<float>(colour.opacity));
    return qt;
}

namespace {

QRectF toRect(const PlanBox& box)
{
    return {box.x, box.y, box.width, box.height};
}

QFont sized(QFont font, double textSize)
{
    font.setPixelSize(static_cast<int>(textSize));
    return font;
}

Qt::Alignment alignmentOf(PlanAlign align)
{
    switch (align) {
    case PlanAlign::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case PlanAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case PlanAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

void paintPlan(QPainter& painter, const PaintPlan& plan, const QFont& font)
{
    const QFont normal = sized(font, plan.textSize);
    QFont bold = normal;
    bold.setBold(true);
    QVector<QPointF> points;
    painter.save();
    for (const PlanLayer& layer : plan.layers) {
        painter.setClipRect(toRect(layer.clip));
        for (const PlanFill& fill : layer.fills)
            painter.fillRect(toRect(fill.box), toQColor(fill.colour));
        for (const PlanLine& line : layer.lines) {
            // One-pixel cosmetic pens take the rasterizer's fast path: a redraw
            // stays cheap when zoomed out with every edge of the image in sight.
            QPen pen(toQColor(line.colour), line.width);
            pen.setCosmetic(true);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            points.clear();
            for (const PlanPoint& point : line.points)
                points.append(QPointF(point.x, point.y));
            painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
        }
        for (const PlanFrame& frame : layer.frames) {
            QPen pen(toQColor(frame.colour), frame.width);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const double inset = frame.width / 2;
            painter.drawRect(toRect(frame.box).adjusted(inset, inset, -inset, -inset));
        }
        for (const PlanText& text : layer.texts) {
            painter.setFont(text.bold ? bold : normal);
            painter.setPen(toQColor(text.colour));
            painter.drawText(toRect(text.box), alignmentOf(text.align) | Qt::TextSingleLine,
                             QString::fromStdString(text.text));
        }
    }
    painter.restore();
}

double planTextWidth(const QFont& font, double textSize, const std::string& text)
{
    return QFontMetricsF(sized(font, textSize)).horizontalAdvance(QString::fromStdString(text));
}

} // namespace vellaro
