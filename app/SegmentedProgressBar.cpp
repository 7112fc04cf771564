#include "SegmentedProgressBar.h"

#include <QStyleFactory>
#include <QStyleOptionProgressBar>

namespace vellaro {

SegmentedProgressBar::SegmentedProgressBar(QWidget* parent) : QProgressBar(parent)
{
    // The classic style draws the bar in blocks; the bar owns it so it lives as long.
    if (QStyle* blocks = QStyleFactory::create(QStringLiteral("Windows"))) {
        blocks->setParent(this);
        setStyle(blocks);
    }
}

void SegmentedProgressBar::initStyleOption(QStyleOptionProgressBar* option) const
{
    QProgressBar::initStyleOption(option);
    if (option->minimum == option->maximum) {
        // An empty range shows an empty bar, not the busy animation.
        option->maximum = option->minimum + 1;
        option->progress = option->minimum;
    }
}

} // namespace vellaro
