// SPDX-License-Identifier: MIT
#include "FormFont.h"

#include <QFont>
#include <QWidget>

namespace vellaro {

void applyFormFont(QWidget& form)
{
    QFont font = form.font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels, unlike one in points, does not grow with the screen's resolution. The
    // families above are tried in order.
    font.setPixelSize(11);
    form.setFont(font);
}

} // namespace vellaro
