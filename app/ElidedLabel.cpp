// SPDX-License-Identifier: MIT
#include "ElidedLabel.h"

#include "ErrorBox.h"

#include <QFontMetrics>

namespace vellaro {

// Keeps the complete text apart from the shortened one that QLabel draws, so each new text or size
// cuts again from the complete string and a widened label regains its words.
ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setToolTip(fittedToScreen(text, font(), true));
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label freely; the height stays one line of the font.
    return {0, fontMetrics().height()};
}

QSize ElidedLabel::sizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width()));
}

} // namespace vellaro
