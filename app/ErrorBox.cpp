// SPDX-License-Identifier: MIT
#include "ErrorBox.h"

#include "Application.h"
#include "TextFit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace vellaro {
namespace {

// Builds application-modal error boxes and either runs them or hands them to an installed answer
// function, which is kept in one function-local static shared by all boxes. Text is first fitted
// to the primary screen by turning its width into a number of average characters.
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

QString fittedToScreen(const QString& text, const QFont& font, bool tooltip)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen != nullptr ? screen->availableGeometry().width() : 1024;
    // Nine tenths of the screen, the rest for a box's icon and margins.
    const int characterWidth = std::max(1, QFontMetrics(font).averageCharWidth());
    // A width of 1920 and an average character of 8 pixels give 1920 * 9 / 10 / 8 = 216
    // characters; results under 20 are raised to 20.
    const auto most = static_cast<std::size_t>(std::max(20, width * 9 / 10 / characterWidth));
    const std::string fitted =
        tooltip ? cutLongLines(text.toStdString(), most) : cutLongWords(text.toStdString(), most);
    return QString::fromStdString(fitted);
}

void showErrorBox(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // Set again here because the fitting needs the box's own font, known only once the box exists.
    box.setText(fittedToScreen(text, box.font()));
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
