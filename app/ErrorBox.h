// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QFont;
class QMessageBox;

namespace vellaro {

/// @p text with its long words (paths, names) cut in their middle, so that a
/// box (which wraps at spaces) or, with @p tooltip, a tooltip (which does not)
/// in @p font stays within the screen's width.
QString fittedToScreen(const QString& text, const QFont& font, bool tooltip = false);

/// A modal box owned by the application: the error icon, @p text (fitted to
/// the screen), one OK button.
void showErrorBox(const QString& text, const QString& caption);

/// The application's standard error box: @p text, as standardErrorText makes
/// it, captioned with the application title.
void showStandardError(const QString& text);

/// Answers every error box in place of a person (for tests): the box is built
/// as it would be shown and handed over instead of being run. Empty: boxes run.
using BoxAnswer = std::function<void(QMessageBox& box)>;
void setBoxAnswer(BoxAnswer answer);

} // namespace vellaro
