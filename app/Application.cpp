// SPDX-License-Identifier: MIT
#include "Application.h"

#include "ErrorBox.h"
#include "MissingFrenchTexts.h"
#include "Resources.h"
#include "StandardError.h"
#include "Unit1.h"

#include "About.h"
#include "MainWindowRules.h"

#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace vellaro {

QString titleFromExecutableName(const QString& fileName)
{
    const QString stem = fileName.section(QLatin1Char('.'), 0, 0);
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

QString applicationTitle()
{
    return titleFromExecutableName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

void useFrenchLocale()
{
    // Qt reads the system locale from these variables once, on first use, and
    // keeps it; LANGUAGE would otherwise override the language.
    const char* const names[] = {"LC_ALL", "LANGUAGE"};
    std::vector<std::pair<QByteArray, bool>> saved;
    for (const char* name : names) {
        saved.emplace_back(qgetenv(name), qEnvironmentVariableIsSet(name));
        qputenv(name, name == names[0] ? QByteArray("fr_FR.UTF-8") : QByteArray("fr"));
    }
    (void)QLocale::system();
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].second)
            qputenv(names[i], saved[i].first);
        else
            qunsetenv(names[i]);
    }
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

bool installFrenchTranslations(QCoreApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Installed last, asked first.
    return QCoreApplication::installTranslator(new MissingFrenchTexts(&application));
}

void persistNothingOfQtsOwn()
{
    // Qt's dialogs keep their state in the user's native settings file; under a
    // path that is not a folder that file can be neither read nor written.
    // Within a run, the open dialog carries its state itself.
#ifndef Q_OS_WIN
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
#endif
}

VellaroApplication::VellaroApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VellaroApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showStandardError(QString::fromStdString(standardErrorText(std::current_exception())));
    }
    return false;
}

namespace {

std::vector<std::string> argumentsAfterTheProgram(const QStringList& arguments)
{
    std::vector<std::string> after;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        after.push_back(arguments[i].toStdString());
    return after;
}

/// Prints what the console is to show; the process's exit status.
int answerOnTheConsole(const WindowCommandLine& line)
{
    const bool refused = line.kind == WindowCommandLine::Kind::Refused;
    std::fputs(line.text.c_str(), refused ? stderr : stdout);
    return refused ? 2 : 0;
}

} // namespace

int runApplication(int argc, char** argv)
{
    // "--help" and "--version" answer before anything needs a display.
    const WindowCommandLine early =
        parseWindowCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
                               VELLARO_VERSION);
    if (early.kind == WindowCommandLine::Kind::Help ||
        early.kind == WindowCommandLine::Kind::Version)
        return answerOnTheConsole(early);
    useFrenchLocale();
    VellaroApplication application(argc, argv);
    // Read again without the options Qt has taken for itself (-platform and the like).
    const WindowCommandLine line =
        parseWindowCommandLine(argumentsAfterTheProgram(QCoreApplication::arguments()),
                               VELLARO_VERSION);
    if (line.kind != WindowCommandLine::Kind::Window)
        return answerOnTheConsole(line);
    try {
        persistNothingOfQtsOwn();
        installFrenchTranslations(application);
        initResources();
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/mainicon.xpm")));
        TForm1 form1;
        auto* aPropos = new TAPropos(&form1);
        form1.setAboutBox(aPropos);
        form1.show();
        if (line.sheet)
            form1.convertAtStart(QString::fromStdString(*line.sheet));
        return application.exec();
    } catch (...) {
        showStandardError(QString::fromStdString(standardErrorText(std::current_exception())));
    }
    return 1;
}

} // namespace vellaro
