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

/// A diagram's labels are the same few words at every repaint: each is laid
/// out once, for its font, instead of being shaped again each time.
class LaidOutTexts {
public:
    explicit LaidOutTexts(const QFont& font) : m_font(font), m_texts(cacheOf(font)) {}

    const QStaticText& operator[](const QString& text)
    {
        auto found = m_texts.find(text);
        if (found == m_texts.end()) {
            // Times and ruler numbers change with the zoom: the cache stays small.
            if (m_texts.size() > 4096)
                m_texts.clear();
            found = m_texts.insert(text, QStaticText(text));
            found->setTextFormat(Qt::PlainText);
            found->prepare(QTransform(), m_font);
        }
        return *found;
    }

private:
    /// Found once a paint: a font's key is long to make.
    static QHash<QString, QStaticText>& cacheOf(const QFont& font)
    {
        static QHash<QString, QHash<QString, QStaticText>> byFont;
        return byFont[font.key()];
    }

    const QFont& m_font;
    QHash<QString, QStaticText>& m_texts;
};

/// Draws @p text inside its layer's @p layerClip.
void drawText(QPainter& painter, const PlanText& text, LaidOutTexts& texts, const QRectF& layerClip)
{
    const QRectF box = toRect(text.box);
    const QStaticText& laid = texts[QString::fromStdString(text.text)];
    const QSizeF size = laid.size();
    double x = box.left();
    if (text.align == PlanAlign::Right)
        x = box.right() - size.width();
    else if (text.align == PlanAlign::Centre)
        x = box.left() + (box.width() - size.width()) / 2;
    const QPointF at(x, box.top() + (box.height() - size.height()) / 2);
    // A line name is taller than its lane: cut by its box, as a text in a box is.
    const bool tooBig = size.width() > box.width() || size.height() > box.height();
    if (!tooBig) {
        painter.drawStaticText(at, laid);
        return;
    }
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawStaticText(at, laid);
    painter.setClipRect(layerClip);
}

} // namespace

void paintPlan(QPainter& painter, const PaintPlan& plan, const QFont& font,
               const std::optional<QRectF>& needed)
{
    const QFont normal = sized(font, plan.textSize);
    QFont bold = normal;
    bold.setBold(true);
    LaidOutTexts normalTexts(normal);
    LaidOutTexts boldTexts(bold);
    QVector<QPointF> points;
    painter.save();
    for (const PlanLayer& layer : plan.layers) {
        const QRectF clip = toRect(layer.clip);
        if (needed && !clip.intersects(*needed))
            continue;
        painter.setClipRect(clip);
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
            drawText(painter, text, text.bold ? boldTexts : normalTexts, clip);
        }
    }
    painter.restore();
}

double planTextWidth(const QFont& font, double textSize, const std::string& text)
{
    return QFontMetricsF(sized(font, textSize)).horizontalAdvance(QString::fromStdString(text));
}

} // namespace vellaro
