// SPDX-License-Identifier: MIT
#include "PlanPainter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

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

/// A diagram's labels are the same few words at every repaint: each is laid
/// out once, for its font, instead of being shaped again each time.
const QStaticText& laidOut(const QString& text, const QFont& font)
{
    static QHash<QString, QHash<QString, QStaticText>> byFont;
    QHash<QString, QStaticText>& texts = byFont[font.key()];
    // Times and ruler numbers change with the zoom: the cache stays small.
    if (texts.size() > 4096)
        texts.clear();
    auto found = texts.find(text);
    if (found == texts.end()) {
        found = texts.insert(text, QStaticText(text));
        found->setTextFormat(Qt::PlainText);
        found->prepare(QTransform(), font);
    }
    return *found;
}

void drawText(QPainter& painter, const PlanText& text, const QFont& font)
{
    const QRectF box = toRect(text.box);
    const QString shown = QString::fromStdString(text.text);
    const QStaticText& laid = laidOut(shown, font);
    const QSizeF size = laid.size();
    if (size.width() > box.width() || size.height() > box.height()) {
        // Too big for its box: cut by the box, as drawText cuts it.
        painter.drawText(box, alignmentOf(text.align) | Qt::TextSingleLine, shown);
        return;
    }
    double x = box.left();
    if (text.align == PlanAlign::Right)
        x = box.right() - size.width();
    else if (text.align == PlanAlign::Centre)
        x = box.left() + (box.width() - size.width()) / 2;
    painter.drawStaticText(QPointF(x, box.top() + (box.height() - size.height()) / 2), laid);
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
            const QFont& shownFont = text.bold ? bold : normal;
            painter.setFont(shownFont);
            painter.setPen(toQColor(text.colour));
            drawText(painter, text, shownFont);
        }
    }
    painter.restore();
}

double planTextWidth(const QFont& font, double textSize, const std::string& text)
{
    return QFontMetricsF(sized(font, textSize)).horizontalAdvance(QString::fromStdString(text));
}

} // namespace vellaro
