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
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>
#include <tuple>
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

/// The arguments after the program's name without the options Qt takes for
/// itself ("-platform offscreen", "--style=Fusion", "-reverse"…), which only
/// the application can strip, once a display has been reached.
std::vector<std::string> withoutQtOptions(int argc, char** argv)
{
    static const char* const kWithValue[] = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "display", "style",
        "stylesheet", "session", "name", "qmljsdebugger"};
    static const char* const kAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    const auto named = [](std::string_view option, const auto& names) {
        return std::any_of(std::begin(names), std::end(names),
                           [&](const char* name) { return option == name; });
    };
    std::vector<std::string> kept;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--") {
            kept.insert(kept.end(), argv + i, argv + argc);
            break;
        }
        std::string_view option = argument;
        if (option.substr(0, 2) == "--")
            option.remove_prefix(2);
        else if (option.substr(0, 1) == "-")
            option.remove_prefix(1);
        else
            option = {};
        const std::string_view bare = option.substr(0, option.find('='));
        if (!option.empty() && named(bare, kWithValue)) {
            if (bare.size() == option.size())
                ++i; // its value follows
            continue;
        }
        if (!option.empty() && named(option, kAlone))
            continue;
        kept.emplace_back(argument);
    }
    return kept;
}

/// While the application is being made: Qt ends the process when no display
/// can be reached (abort, with its own English text). French words for it are
/// said instead, with the status of a usage error. Qt's other messages
/// meanwhile are passed on afterwards.
class NoDisplayAnswer {
public:
    NoDisplayAnswer()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&NoDisplayAnswer::handle);
    }
    NoDisplayAnswer(const NoDisplayAnswer&) = delete;
    NoDisplayAnswer& operator=(const NoDisplayAnswer&) = delete;
    ~NoDisplayAnswer()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
        for (const auto& [type, context, text] : m_held) {
            const QMessageLogContext where(context.file, context.line, context.function,
                                           context.category);
            if (m_previous)
                m_previous(type, where, text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, where, text)));
        }
    }

private:
    struct HeldContext {
        const char* file;
        int line;
        const char* function;
        const char* category;
    };
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtFatalMsg) {
            if (NoDisplayAnswer* self = s_current)
                self->m_held.push_back(
                    {type, {context.file, context.line, context.function, context.category}, text});
            return;
        }
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(2); // nothing has been written yet: nothing to finish
    }

    static constexpr const char* kNoDisplay =
        "Vellaro : aucun affichage n'est disponible pour ouvrir la fenêtre (DISPLAY ou "
        "WAYLAND_DISPLAY). Pour transformer une feuille sans fenêtre : vellaro-convert "
        "FICHIER\n";
    static inline NoDisplayAnswer* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    std::vector<std::tuple<QtMsgType, HeldContext, QString>> m_held;
};

} // namespace

int runApplication(int argc, char** argv)
{
    // "--help", "--version" and a usage error answer before anything needs a display.
    const WindowCommandLine early =
        parseWindowCommandLine(withoutQtOptions(argc, argv), VELLARO_VERSION);
    if (early.kind != WindowCommandLine::Kind::Window)
        return answerOnTheConsole(early);
    useFrenchLocale();
    std::optional<NoDisplayAnswer> noDisplay(std::in_place);
    VellaroApplication application(argc, argv);
    noDisplay.reset();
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
