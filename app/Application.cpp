#include "Application.h"

#include "ErrorBox.h"
#include "Resources.h"
#include "Unit1.h"

#include "About.h"

#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <exception>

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

bool installFrenchTranslations(QCoreApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void applyFormFont(QWidget& form)
{
    QFont font = form.font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    form.setFont(font);
}

VellaroApplication::VellaroApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VellaroApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        showStandardError(QString::fromUtf8(failure.what()));
    } catch (...) {
        showStandardError(QStringLiteral("Erreur inconnue"));
    }
    return false;
}

int runApplication(int argc, char** argv)
{
    VellaroApplication application(argc, argv);
    try {
        installFrenchTranslations(application);
        initResources();
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/mainicon.xpm")));
        TForm1 form1;
        auto* aPropos = new TAPropos(&form1);
        form1.setAboutBox(aPropos);
        form1.show();
        return application.exec();
    } catch (const std::exception& failure) {
        showStandardError(QString::fromUtf8(failure.what()));
    } catch (...) {
        showStandardError(QStringLiteral("Erreur inconnue"));
    }
    return 1;
}

} // namespace vellaro
