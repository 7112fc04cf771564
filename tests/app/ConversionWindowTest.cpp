// SPDX-License-Identifier: MIT
// A conversion through the real window: the open dialog answered in place of
// a person, the job's notifications followed on the window's thread, its error
// boxes, and closing the window while the job runs.

#include "AppTestSupport.h"

#include "ErrorBox.h"
#include "OpenDialog.h"
#include "Unit1.h"

#include "FreshStore.h"
#include "LastFilePath.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace vellaro;
using namespace vellaro::testing;

namespace {

/// What the window showed at one progress step.
struct StepSeen {
    // Copied inside the bar's valueChanged handler: by the time the test compares them, the bar is
    // back at 0 and both commands are enabled again.
    int value;
    bool toolButtonEnabled;
    bool menuItemEnabled;
    QString label;
};

// The window writes paths with the platform's separators while QDir and QTemporaryDir use "/", so
// expected texts go through here. On Windows "C:/t/seq.txt" becomes "C:\t\seq.txt"; on Linux the
// path is unchanged.
QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Each test gets a window of its own from init() and finds the controls by object name. The answer
// given to setAnswer() stands for the person at the open dialog and must be in place before Ouvrir
// is triggered. A conversion goes on after the trigger returns, so its effects are awaited with
// the QTRY macros, while what the dialog showed can be compared at once.
class ConversionWindowTest : public QObject, protected AppFixture {
    Q_OBJECT

private slots:
    void init() { QVERIFY(showMainWindow()); }
    void cleanup() { tearDown(); }

    // The answer only records what the dialog shows, and the comparisons come after the click: a
    // failing QCOMPARE does a bare return, which does not fit a lambda returning int. Returning
    // Rejected keeps a conversion from starting.
    void openDialogAsConfigured()
    {
        // A name without a dot: taken literally, the pattern "*.*" would leave this file out of
        // the listing.
        writeFile(path("seq"), sheetText(1));
        writeFile(path("b.txt"), sheetText(1));
        auto* dialog = child<TOpenDialog>(*m_form, "OpenDialog1");
        dialog->setFileName(path("b.txt"));

        QFileDialog::AcceptMode acceptMode{};
        QFileDialog::FileMode fileMode{};
        QStringList filters;
        bool nonNative = false;
        bool sizeGrip = false;
        QString prefilled;
        QString directory;
        bool listsNameWithoutDot = false;
        // Locals are captured by reference, so this answer must not run once the test function has
        // returned.
        dialog->setAnswer([&](QFileDialog& shown) {
            acceptMode = shown.acceptMode();
            fileMode = shown.fileMode();
            filters = shown.nameFilters();
            nonNative = shown.testOption(QFileDialog::DontUseNativeDialog);
            sizeGrip = shown.isSizeGripEnabled();
            if (auto* name = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                prefilled = name->text();
            directory = shown.directory().absolutePath();
            auto* model = shown.findChild<QFileSystemModel*>();
            listsNameWithoutDot =
                model && QTest::qWaitFor([&] {
                    // The model reads the folder in the background, so the row may be missing at
                    // first and is looked up again at each poll.
                    const QModelIndex folder = model->index(m_folder->path());
                    // Finding the row is not enough: a QFileSystemModel can show a file that its
                    // name filters leave out as a disabled row, so the enabled flag is checked
                    // too.
                    for (int row = 0; row < model->rowCount(folder); ++row)
                        if (model->index(row, 0, folder).data().toString() == QLatin1String("seq"))
                            return (model->index(row, 0, folder).flags() & Qt::ItemIsEnabled) != 0;
                    return false;
                });
            return int(QDialog::Rejected);
        });
        child<QToolButton>(*m_form, "ToolButton2")->click();

        QCOMPARE(acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(fileMode, QFileDialog::AnyFile); // a missing name may be confirmed
        QCOMPARE(filters, QStringList{QStringLiteral("Tous (*.*)")});
        QVERIFY(nonNative);
        QVERIFY(sizeGrip);
        QCOMPARE(prefilled, QStringLiteral("b.txt"));
        QCOMPARE(directory, QFileInfo(m_folder->path()).absoluteFilePath());
        QVERIFY(listsNameWithoutDot);
    }

    // An empty file and a folder are enough to see the translated size, type and date cells. The
    // answer waits inside the dialog until the model has filled them, and the comparisons follow
    // once the dialog is gone.
    void openDialogListsInFrench()
    {
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("feuilles")));
        writeFile(path("vide"), {});
        const QDateTime modified = QFileInfo(path("vide")).lastModified();
        QStringList folderRow;
        QStringList fileRow;
        child<TOpenDialog>(*m_form, "OpenDialog1")->setAnswer([&](QFileDialog& shown) {
            shown.setDirectory(m_folder->path());
            auto* model = shown.findChild<QFileSystemModel*>();
            (void)QTest::qWaitFor(
                [&] {
                    const QModelIndex folder = model->index(m_folder->path());
                    // A row not named "feuilles" is taken for the file, which holds because the
                    // test puts one folder and one file here.
                    for (int row = 0; row < model->rowCount(folder); ++row) {
                        QStringList cells;
                        // The columns of QFileSystemModel: 0 the name, 1 the size, 2 the type, 3
                        // the modification date.
                        for (int column = 0; column < 4; ++column)
                            cells.append(model->index(row, column, folder).data().toString());
                        (cells.first() == QLatin1String("feuilles") ? folderRow : fileRow) = cells;
                    }
                    // The listing fills in from a thread of its own: wait for every cell.
                    return !folderRow.value(2).isEmpty() && !fileRow.value(3).isEmpty();
                },
                20000);
            return int(QDialog::Rejected);
        });
        child<QToolButton>(*m_form, "ToolButton2")->click();

        // The result of the wait is dropped on purpose: after a timeout the missing cell is an
        // empty string, and these comparisons fail showing it.
        QCOMPARE(folderRow.value(2), QStringLiteral("Dossier"));
        QCOMPARE(fileRow.value(1), QStringLiteral("0 octets"));
        // The expected date is built with an explicit French locale, so the result does not depend
        // on the language of the machine running the test.
        QCOMPARE(
            fileRow.value(3),
            QLocale(QLocale::French, QLocale::France).toString(modified, QLocale::ShortFormat));
    }

    // The first opening changes the history and the sidebar, the second reads them back. Both are
    // cancelled, so the state has to survive a dialog that was not accepted.
    void openDialogKeepsItsStateForTheRun()
    {
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("a")));
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("b")));
        const QList<QUrl> sidebar{QUrl::fromLocalFile(path("b"))};
        auto* dialog = child<TOpenDialog>(*m_form, "OpenDialog1");
        dialog->setAnswer([&](QFileDialog& shown) {
            shown.setHistory({path("a")});
            shown.setSidebarUrls(sidebar);
            return int(QDialog::Rejected);
        });
        child<QToolButton>(*m_form, "ToolButton2")->click();

        QStringList history;
        QList<QUrl> sidebarShown;
        // Replaces the first answer, which would otherwise set the same values again and hide a
        // loss.
        dialog->setAnswer([&](QFileDialog& shown) {
            history = shown.history();
            sidebarShown = shown.sidebarUrls();
            return int(QDialog::Rejected);
        });
        child<QToolButton>(*m_form, "ToolButton2")->click();

        // Looks for the folder among the entries instead of comparing the whole list, since the
        // dialog may add other folders it has visited.
        QVERIFY2(history.contains(QDir::toNativeSeparators(path("a"))),
                 qPrintable(history.join('|')));
        QCOMPARE(sidebarShown, sidebar);
    }

    // "*.*" becomes "*" so that names without a dot are listed, as openDialogAsConfigured() sees
    // with "seq"; a pattern with a real extension passes through unchanged.
    void listingPatterns()
    {
        QCOMPARE(TOpenDialog::listingPatterns({QStringLiteral("*.*")}),
                 QStringList{QStringLiteral("*")});
        QCOMPARE(TOpenDialog::listingPatterns({QStringLiteral("*.txt")}),
                 QStringList{QStringLiteral("*.txt")});
    }

    void cancelledDialogChangesNothing()
    {
        child<TOpenDialog>(*m_form, "OpenDialog1")->setAnswer([](QFileDialog&) {
            return int(QDialog::Rejected);
        });
        child<QAction>(*m_form, "Ouvrir1")->trigger();
        // A confirmed choice moves to the sheet's folder before the job starts.
        QCOMPARE(QDir::currentPath(), m_startDir);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Vellaro "));
        // The space before the colon marks the text of an idle window; the job's own texts have
        // "fichier:" without it. This comparison therefore also shows that no job has written to
        // the label.
        QCOMPARE(label()->text(), QStringLiteral("Transformation du fichier :"));
    }

    // The handler on the progress bar takes a snapshot at each step, and the snapshots are
    // compared once the job is over. The files, the current folder and the remembered path are
    // checked last.
    void conversionFollowedByTheWindow()
    {
        const QString sheet = path("seq.txt");
        writeFile(sheet, sheetText(19));
        answerWith(sheet);

        QList<StepSeen> steps;
        auto* bar = child<QProgressBar>(*m_form, "ProgressBar1");
        auto* toolButton = child<QToolButton>(*m_form, "ToolButton2");
        auto* menuItem = child<QAction>(*m_form, "Ouvrir1");
        // Sender and receiver live on the same thread, so the handler runs inside the change of
        // value and sees the window as it is at that very step.
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            steps.append({value, toolButton->isEnabled(), menuItem->isEnabled(), label()->text()});
        });

        QTest::mouseClick(toolButton, Qt::LeftButton);
        const QString finished =
            QStringLiteral("Fin de la transformation du fichier:") + nativePath(sheet);
        QTRY_COMPARE_WITH_TIMEOUT(label()->text(), finished, 10000);
        // Awaited apart from the label, since the final text may be shown before the commands are
        // enabled again.
        QTRY_VERIFY(toolButton->isEnabled() && menuItem->isEnabled());

        QCOMPARE(m_form->windowTitle(), QStringLiteral("Vellaro [") + nativePath(sheet) + "]");
        QCOMPARE(bar->maximum(), 20); // the header and 19 rows
        QCOMPARE(bar->value(), 0);
        // valueChanged is emitted when the value differs from the previous one, so the list holds
        // 1 to 20 and then 0: 21 entries.
        QCOMPARE(steps.size(), 21); // 20 steps, then the reset
        for (int i = 0; i < 20; ++i) {
            // Entry 0 holds value 1 and entry 19 holds value 20; entry 20 is the reset, compared
            // after the loop.
            QCOMPARE(steps[i].value, i + 1);
            QVERIFY(!steps[i].toolButtonEnabled && !steps[i].menuItemEnabled);
            QCOMPARE(steps[i].label,
                     QStringLiteral("Transformation du fichier:") + nativePath(sheet));
        }
        QCOMPARE(steps.last().value, 0);
        statusBarIsEmpty();

        // The image has its full size, 16 pages of 256 steps at one byte each, although the sheet
        // fills just 19 rows.
        QCOMPARE(QFileInfo(path("seq.BIN")).size(), 4096);
        QVERIFY(QFileInfo(path("debug.txt")).size() > 0); // beside the sheet
        // Canonical paths on both sides, because the temporary folder may be reached through a
        // symbolic link and the two spellings would then differ.
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                 QFileInfo(m_folder->path()).canonicalFilePath());
        // Read through a LastFilePath made here, so the path must have been stored outside the
        // window's own members.
        QCOMPARE(QString::fromStdString(LastFilePath().path()), nativePath(sheet));

        // The menu item runs the same command, with the previous choice pre-filled.
        QString prefilled;
        // Takes the place of the accepting answer, which would start a second conversion.
        child<TOpenDialog>(*m_form, "OpenDialog1")->setAnswer([&](QFileDialog& shown) {
            if (auto* name = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                prefilled = name->text();
            return int(QDialog::Rejected);
        });
        menuItem->trigger();
        QCOMPARE(prefilled, QStringLiteral("seq.txt"));
    }

    // The order matters: the refusals and the accepted drag are checked while the window is idle,
    // then the drop starts the job without a dialog, and one more drag is tried before it ends.
    void droppedSheetIsConvertedWhileOuvrirIsOffered()
    {
        const QString sheet = path("dropped.txt");
        writeFile(sheet, sheetText(200)); // long enough to drop again while it runs
        auto* menuItem = child<QAction>(*m_form, "Ouvrir1");

        // Refused because the address is not a local file; the next drag is refused because it
        // carries two entries, even though both name the same sheet.
        QVERIFY(!drag(QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.txt"))}));
        QVERIFY(!drag(QList<QUrl>{QUrl::fromLocalFile(sheet), QUrl::fromLocalFile(sheet)}));
        QVERIFY(drag(QList<QUrl>{QUrl::fromLocalFile(sheet)}));
        drop(QList<QUrl>{QUrl::fromLocalFile(sheet)});

        // Waits for the job to have begun; without this the next drag could arrive while the
        // window still takes one.
        QTRY_VERIFY(!menuItem->isEnabled());
        QVERIFY(!drag(QList<QUrl>{QUrl::fromLocalFile(path("other.txt"))}));
        QTRY_COMPARE_WITH_TIMEOUT(
            label()->text(),
            QStringLiteral("Fin de la transformation du fichier:") + nativePath(sheet), 10000);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Vellaro [") + nativePath(sheet) + "]");
        QCOMPARE(QFileInfo(path("dropped.BIN")).size(), 4096);
        QVERIFY(!QFileInfo::exists(path("other.BIN")));
        // The drop also sets the dialog's file name, so the next Ouvrir starts from the dropped
        // sheet.
        QCOMPARE(child<TOpenDialog>(*m_form, "OpenDialog1")->fileName(), nativePath(sheet));
    }

    void missingSheetShowsTheJobsErrorBox()
    {
        // Must exist before the command is triggered: it records the error box in place of showing
        // it, so nobody has to press OK.
        BoxRecorder boxes;
        const QString sheet = path("absent.txt");
        answerWith(sheet);
        child<QAction>(*m_form, "Ouvrir1")->trigger();

        const QString finished =
            QStringLiteral("Fin de la transformation du fichier:") + nativePath(sheet);
        QTRY_COMPARE(label()->text(), finished);
        // Compared without waiting, since the box belongs to the job and comes before the final
        // text that was just awaited.
        QCOMPARE(boxes.boxes().size(), 1);
        const ShownBox& box = boxes.boxes().front();
        QCOMPARE(box.text, QStringLiteral("Impossible d'ouvrir le fichier ") + nativePath(sheet));
        QCOMPARE(box.caption, QStringLiteral("Erreur lors de l'ouverture des fichiers"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Vellaro ")); // the files never opened
        QVERIFY(!QFileInfo::exists(path("absent.BIN")));
        QVERIFY(child<QToolButton>(*m_form, "ToolButton2")->isEnabled());
    }

    // A sheet named as its own image: the error box, and the sheet kept.
    void sheetThatWouldBeItsOwnImageShowsTheErrorBox()
    {
        BoxRecorder boxes;
        // The image takes the sheet's base name with the extension BIN: seq.txt gives seq.BIN, and
        // so does seq.BIN, which would overwrite its own source.
        const QString sheet = path("seq.BIN");
        const QByteArray text("h\r\n1\t2\t3\r\n");
        writeFile(sheet, text);
        answerWith(sheet);
        child<QAction>(*m_form, "Ouvrir1")->trigger();

        QTRY_COMPARE(boxes.boxes().size(), 1);
        const ShownBox& box = boxes.boxes().front();
        QCOMPARE(box.text, QStringLiteral("Impossible d'écrire le fichier ") + nativePath(sheet) +
                               QStringLiteral(" : il remplacerait le fichier lu ") +
                               nativePath(sheet) + QStringLiteral(" ; rien n'a été écrit"));
        QCOMPARE(box.caption, QStringLiteral("Erreur lors de l'ouverture des fichiers"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Vellaro ")); // nothing converted
        QCOMPARE(readFile(sheet), text);
        QVERIFY(!QFileInfo::exists(path("debug.txt")));
        QVERIFY(child<QToolButton>(*m_form, "ToolButton2")->isEnabled());
    }

    // What the window's edge cuts, the tooltip shows; a path longer than the
    // screen is wide, cut in its middle so that the tooltip stays on it.
    void labelToolTipShowsTheWholeText_data()
    {
        // The column "cut" tells whether the tooltip itself is expected to be shortened. The
        // sheets are not created, so the names need not be valid: the job fails to open them and
        // the label still ends with the full path.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("beyond the window's edge")
            << QString(40, QLatin1Char('n')) + ".txt" << false;
        QTest::newRow("beyond the screen's edge")
            << QString(200, QLatin1Char('n')) + ".txt" << true;
        // Shown as rich text, this name would lose its tags and turn "&amp;" into "&".
        QTest::newRow("looks like markup") << "<b>gras</b> &amp; <i>.txt" << false;
    }
    void labelToolTipShowsTheWholeText()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        BoxRecorder boxes;
        const QString sheet = path(name);
        answerWith(sheet);
        child<QAction>(*m_form, "Ouvrir1")->trigger();

        const QString finished =
            QStringLiteral("Fin de la transformation du fichier:") + nativePath(sheet);
        QTRY_COMPARE(label()->text(), finished);
        const QString tip = label()->toolTip();
        // Reads the tooltip as Qt would display it: as HTML when it looks like rich text, as plain
        // text otherwise. The comparison is then on what a person reads, whether or not the window
        // escaped the name.
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        if (!cut) {
            QCOMPARE(shown.toPlainText(), finished);
            return;
        }
        const QString fitted = shown.toPlainText();
        // The ellipsis has to fall in the middle: the end of the name is kept, and so are the
        // first 40 characters, which are the 36 of "Fin de la transformation du fichier:" and 4 of
        // the path.
        QVERIFY(fitted.contains(QStringLiteral("…")));
        QVERIFY(fitted.endsWith(QStringLiteral("nnn.txt")));
        QVERIFY(fitted.startsWith(finished.left(40)));
        QVERIFY(QFontMetrics(label()->font()).horizontalAdvance(fitted) <
                label()->screen()->availableGeometry().width());
    }

    // No BoxRecorder here, so a real modal QMessageBox opens. The timer keeps firing in the box's
    // event loop, reads the box and the label, then presses OK to let the job finish.
    void jobWaitsForTheRealErrorBox()
    {
        const QString sheet = path("absent.txt");
        answerWith(sheet);
        QString shownText;
        QString labelWhileShown;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box may not have been created or shown yet, or may already be closed; the next
            // tick, 10 ms later, looks again.
            if (!box || !box->isVisible())
                return;
            shownText = box->text();
            labelWhileShown = label()->text();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(10);
        child<QAction>(*m_form, "Ouvrir1")->trigger();

        QTRY_COMPARE(label()->text(),
                     QStringLiteral("Fin de la transformation du fichier:") + nativePath(sheet));
        QCOMPARE(shownText, QStringLiteral("Impossible d'ouvrir le fichier ") + nativePath(sheet));
        // Still the idle text, with its space before the colon: the final text waits until the box
        // is closed.
        QCOMPARE(labelWhileShown, QStringLiteral("Transformation du fichier :"));
    }

    // The old image is filled with a known byte, so that even a partial overwrite would show. The
    // job is caught in progress, the window closed, and the folder examined.
    void closingDuringAJobLeavesTheOldImage()
    {
        const QString sheet = path("long.txt");
        writeFile(sheet, sheetText(255) + "fin\r\n" + QByteArray(100000, 'x'));
        const QByteArray oldImage(4096, char(0xA5));
        writeFile(path("long.BIN"), oldImage);
        answerWith(sheet);
        auto* bar = child<QProgressBar>(*m_form, "ProgressBar1");
        child<QToolButton>(*m_form, "ToolButton2")->click();
        // Makes sure that the job is well under way, so that closing really interrupts it.
        QTRY_VERIFY(bar->value() >= 5);

        QVERIFY(m_form->close());
        QVERIFY(!m_form->isVisible());
        // Nothing waits from here on: when close() returns, the job must have stopped and removed
        // its working files.
        QCOMPARE(readFile(path("long.BIN")), oldImage);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // noticed.
        const QStringList left = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
        // Neither the image nor the trace of a cancelled job is put in place.
        QCOMPARE(left, (QStringList{QStringLiteral("long.BIN"), QStringLiteral("long.txt")}));
        // Shows that the job was cut short; had it finished first, the test would prove nothing
        // about cancelling.
        QVERIFY(bar->value() < bar->maximum());
    }

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }
    QLabel* label() const { return child<QLabel>(*m_form, "Label1"); }

    // Stands for a person choosing the file and confirming. The name is captured by value because
    // the answer runs after this helper has returned; it stays in place until another setAnswer()
    // replaces it.
    void answerWith(const QString& file)
    {
        child<TOpenDialog>(*m_form, "OpenDialog1")->setAnswer([file](QFileDialog& shown) {
            shown.selectFile(file);
            return int(QDialog::Accepted);
        });
    }

    /// Whether the window takes a drag of @p urls.
    bool drag(const QList<QUrl>& urls)
    {
        // Can live on the stack: sendEvent() delivers the event before it returns and does not
        // take ownership.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent event(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(m_form.get(), &event);
        // A drag event starts out ignored, so true means that the window accepted it.
        return event.isAccepted();
    }
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_form.get(), &event);
    }

    // A failing QVERIFY returns from this helper alone: the failure is recorded, but the calling
    // test goes on to its next line.
    void statusBarIsEmpty() const
    {
        auto* status = child<QStatusBar>(*m_form, "StatusBar1");
        QVERIFY(status->currentMessage().isEmpty());
        for (const QLabel* panel : status->findChildren<QLabel*>())
            QVERIFY(panel->text().isEmpty());
    }
};

// The class declares Q_OBJECT in a source file, so moc's output has to be included after it;
// without that include its meta-object would be undefined at link time.
VELLARO_APP_TEST_MAIN(ConversionWindowTest)
#include "ConversionWindowTest.moc"
