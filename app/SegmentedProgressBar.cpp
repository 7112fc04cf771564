// SPDX-License-Identifier: MIT
#include "SegmentedProgressBar.h"

#include <QStyleOptionProgressBar>

namespace vellaro {

SegmentedProgressBar::SegmentedProgressBar(QWidget* parent) : QProgressBar(parent)
{
    // A sunken box filled with separate blocks, 6 px wide with 2 px between them.
    setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid; border-color: palette(dark) palette(light)"
        " palette(light) palette(dark); background: palette(button); padding: 1px; }"
        "QProgressBar::chunk { background-color: palette(highlight); width: 6px;"
        " margin-right: 2px; }"));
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
