// SPDX-License-Identifier: MIT
#include "UserGuideLauncher.h"

#include "ErrorBox.h"
#include "UserGuide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMenuBar>
#include <QUrl>

namespace vellaro {

// Looks for the guide from the program's own folder and gives the desktop its path as a local file
// URL. A search error is shown in a box and ends the call before the path is used; a refused
// opening gets a box too. The menu entry built by addHelpMenu makes this same call.
void openUserGuide()
{
    const UserGuide guide =
        findUserGuide(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const QString caption = QString::fromUtf8(userguidetexts::kBoxCaption);
    if (!guide.error.empty()) {
        showErrorBox(QString::fromStdString(guide.error), caption);
        return;
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(guide.path.string()));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        showErrorBox(QString::fromStdString(userGuideNotOpenedText(guide.path)), caption);
}

void addHelpMenu(QMenuBar& bar)
{
    QMenu* help = bar.addMenu(QString::fromUtf8(userguidetexts::kHelpMenu));
    QAction* guide = help->addAction(QString::fromUtf8(userguidetexts::kUserGuide));
    guide->setObjectName(QStringLiteral("GuideUtilisateur1"));
    // The bar is the connection's context, so the connection ends with it.
    QObject::connect(guide, &QAction::triggered, &bar, [] { openUserGuide(); });
}

} // namespace vellaro
