// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>

namespace vellaro {

/// The title the application goes by: its executable's file name up to the
/// first ".", every character after the first in lower case ("VELLARO.EXE"
/// gives "Vellaro").
QString titleFromExecutableName(const QString& fileName);
/// The title of this process, from its own executable.
QString applicationTitle();

/// Makes Qt see a French system locale (dates, sizes and numbers it formats
/// itself, as in the file dialog) whatever the environment says, and French
/// the default locale. Call before the application is constructed; the C
/// library's locale and the environment are left as they were.
void useFrenchLocale();

/// Makes Qt's own texts (dialog buttons, the file dialog) French whatever the
/// system's locale; false when the translations are not installed.
bool installFrenchTranslations(QCoreApplication& application);

/// Keeps the state Qt's own dialogs would store (the file dialog's history,
/// folder, sidebar, columns) out of the configuration folder: the last-file
/// setting is the application's only persisted state.
void persistNothingOfQtsOwn();

/// Shows an exception that escapes a command in the standard error box and
/// lets the application go on.
class VellaroApplication : public QApplication {
    Q_OBJECT
public:
    VellaroApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

/// Start-up: the application, the main window, the About box (hidden), the
/// event loop. Returns the process's exit status.
int runApplication(int argc, char** argv);

} // namespace vellaro
