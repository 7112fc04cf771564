// SPDX-License-Identifier: MIT
#include "ErrorBox.h"

#include "Application.h"

#include <QMessageBox>

#include <utility>

namespace vellaro {
namespace {

BoxAnswer& boxAnswer()
{
    static BoxAnswer answer;
    return answer;
}

} // namespace

void setBoxAnswer(BoxAnswer answer)
{
    boxAnswer() = std::move(answer);
}

void showErrorBox(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    if (const BoxAnswer& answer = boxAnswer())
        answer(box);
    else
        box.exec();
}

void showStandardError(const QString& text)
{
    showErrorBox(text, applicationTitle());
}

} // namespace vellaro
