// SPDX-License-Identifier: MIT
#include "AppTestSupport.h"

#include "ErrorBox.h"
#include "LastFilePath.h"
#include "UserGuide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace vellaro::testing {

// Copies the box's fields, as the reference serves only for the call. The answer holds this, so
// the recorder must stay where it was built; its deleted copy operations see to that.
BoxRecorder::BoxRecorder()
{
    setBoxAnswer([this](QMessageBox& box) {
        m_boxes.append({box.text(), box.windowTitle(), box.icon(), box.standardButtons(),
                        box.windowModality()});
    });
}

// Installs an empty answer, not the one that was there before, so two recorders must not overlap.
BoxRecorder::~BoxRecorder()
{
    setBoxAnswer({});
}

namespace {

/// Takes what the desktop is asked to open, in place of a browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name, which is why the class needs Q_OBJECT. The destructor takes
    // the handler back before the object is gone.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

// Triggers the action twice, without the guide and then with it. A failed check returns from this
// function only, not from the calling test.
void checkUserGuideAction(QAction& action)
{
    QCOMPARE(action.objectName(), QStringLiteral("GuideUtilisateur1"));
    QCOMPARE(action.text(), QStringLiteral("&Guide de l'utilisateur"));
    QVERIFY(!action.associatedObjects().isEmpty());
    // The menu must be the first object the action was added to.
    auto* menu = qobject_cast<QMenu*>(action.associatedObjects().constFirst());
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->title(), QStringLiteral("&Aide"));

    const std::filesystem::path guide = userGuideBeside(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const QString guidePath = QFile::decodeName(QByteArray::fromStdString(guide.string()));
    // A guide already there would spoil the first half, so the test stops and tells its path.
    QVERIFY2(!QFile::exists(guidePath), qPrintable(guidePath));
    OpenedUrls opened;
    {
        // The braces end this recorder before the next one is built, since its destructor clears
        // the answer.
        BoxRecorder recorder;
        action.trigger();
        QCOMPARE(recorder.boxes().size(), 1);
        QVERIFY2(recorder.boxes()[0].text.startsWith(
                     QStringLiteral("Le guide de l'utilisateur est introuvable : ") + guidePath),
                 qPrintable(recorder.boxes()[0].text));
        QCOMPARE(recorder.boxes()[0].caption, QStringLiteral("Guide de l'utilisateur"));
        QCOMPARE(recorder.boxes()[0].icon, QMessageBox::Critical);
    }
    QVERIFY(opened.urls.isEmpty());

    QVERIFY(QDir().mkpath(QFileInfo(guidePath).path()));
    writeFile(guidePath, "<!DOCTYPE html>");
    BoxRecorder recorder;
    action.trigger();
    // Removed before the comparisons, which return on failure, so that no guide is left for the
    // next call.
    QFile::remove(guidePath);
    QCOMPARE(recorder.boxes().size(), 0);
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(guidePath)});
}

// Call tearDown() between two calls: the new store is built before the assignment destroys the old
// one, whose destructor would then undo the new one's set-up.
void AppFixture::startFresh()
{
    m_store = std::make_unique<settings::testing::FreshStore>();
    LastFilePath().assign({});
}

bool AppFixture::showMainWindow()
{
    startFresh();
    m_folder = std::make_unique<QTemporaryDir>();
    // Noted before the window exists, as opening a sheet changes the current folder.
    m_startDir = QDir::currentPath();
    m_form = std::make_unique<TForm1>();
    m_form->show();
    return m_folder->isValid() && QTest::qWaitForWindowExposed(m_form.get());
}

// The window goes while its folder and store still exist. The current folder is moved out of the
// scratch folder before that is removed, because Windows does not remove a folder in use.
// m_startDir is empty after startFresh() alone.
void AppFixture::tearDown()
{
    m_form.reset();
    if (!m_startDir.isEmpty())
        QDir::setCurrent(m_startDir);
    m_folder.reset();
    m_store.reset();
}

QByteArray sheetText(int rows)
{
    QByteArray text =
        "Pas\tP0\tP1\tP2\tP3\tP4\tP5\tP6\tP7\tP8\tP9\tP10\tP11\tP12\tP13\tP14\tP15\r\n";
    for (int row = 0; row < rows; ++row) {
        for (int page = 0; page < 16; ++page) {
            // The remainder keeps values within 0 to 127: row 18, page 1 gives 126 + 13 = 139, so
            // 11.
            text += QByteArray::number((row * 7 + page * 13) % 128);
            text += page < 15 ? "\t" : "\r\n";
        }
    }
    return text;
}

// Replaces what the file held. A failed or short write ends the whole program, so no test goes on
// with half a sheet.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened gives the same result as an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vellaro::testing

#include "AppTestSupport.moc"
