// SPDX-License-Identifier: MIT
#include "StepTimeEdit.h"

#include "ChronogrammeTexts.h"

#include <QLineEdit>
#include <QToolTip>

namespace vellaro {

// Builds a line edit that has its text judged at every change: textChanged hands it to the
// callback, whose answer sets or clears the red style and hides or shows the tooltip. The starting
// text is set before the connection is made, so it is not judged. The field is the connection's
// context, so the callback goes with it.
QLineEdit* newStepTimeEdit(QWidget* parent, const QString& text,
                           std::function<bool(const std::string&)> read)
{
    auto* field = new QLineEdit(text, parent);
    field->setMaximumWidth(90);
    field->setToolTip(QString::fromUtf8(kStepTimeExpected));
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [field, read = std::move(read)](const QString& typed) {
                         const bool readable = read(typed.toStdString());
                         field->setStyleSheet(readable ? QString()
                                                       : QStringLiteral("color: #b3261e"));
                         if (readable)
                             QToolTip::hideText();
                         else if (field->isVisible()) // not at a place the window has yet
                             QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())),
                                                field->toolTip(), field);
                     });
    return field;
}

} // namespace vellaro
