// SPDX-License-Identifier: MIT
// Start-up: the title rule, the standard error box, the French texts, the main
// window as designed, and the setting loaded when the window is shown.

#include "AppTestSupport.h"

#include "ErrorBox.h"
#include "ImageList.h"
#include "OpenDialog.h"
#include "Unit1.h"

#include "LastFilePath.h"
#include "FreshStore.h"

#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <memory>
#include <stdexcept>

using namespace vellaro;
using namespace vellaro::testing;

namespace {

// Copies the path to the front of a block of kSize bytes and leaves the rest zero, so a shorter
// path is ended by a zero byte: "/mes/seq.txt" fills bytes 0 to 11 and byte 12 is 0. The copy does
// not check the length, so the path must not be longer than kSize.
std::vector<std::uint8_t> pathBlock(const std::string& path)
{
    std::vector<std::uint8_t> block(LastFilePathBlock::kSize, 0);
    std::copy(path.begin(), path.end(), block.begin());
    return block;
}

} // namespace

// Qt Test runs the private slots as tests, calling init() before and cleanup() after each one, so
// no test sees the store or the settings of the one before. A slot ending in _data only supplies
// rows to the slot of the same name. As the class has Q_OBJECT in a source file, the .moc file
// must be included after it.
class StartupTest : public QObject, protected AppFixture {
    Q_OBJECT

private slots:
    void init() { startFresh(); }
    void cleanup() { tearDown(); }

    void titleFromExecutableName_data()
    {
        // The column names and types must match the QFETCH lines of the test, which looks them up
        // by name at run time.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "Vellaro"
                               << "Vellaro";
        QTest::newRow("upper case with extension") << "VELLARO.EXE"
                                                   << "Vellaro";
        // The cut is at the first dot: a cut at the last one would give "Vellaro.old".
        QTest::newRow("up to the first dot") << "Vellaro.old.exe"
                                             << "Vellaro";
        // Only the characters after the first are lowered. Raising the first one too would give
        // "Vellaro" here.
        QTest::newRow("first character kept as it is") << "vELLARO"
                                                       << "vellaro";
        // É takes two bytes in UTF-8, so this row fails if the case is changed byte by byte
        // instead of by character.
        QTest::newRow("accented") << QString::fromUtf8("ÉCRAN.EXE") << QString::fromUtf8("Écran");
        // The cut leaves an empty text, so the rule has to cope with there being no first
        // character to keep.
        QTest::newRow("nothing before the dot") << ".exe"
                                                << "";
    }
    void titleFromExecutableName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        // The namespace must be written out: inside the class the plain name finds this slot, not
        // the function under test.
        QCOMPARE(vellaro::titleFromExecutableName(fileName), title);
    }

    void qtSpeaksFrench()
    {
        // translate() gives back the source text when no translation is found, so French here
        // shows that a translator is installed. The context and the English text are the lookup
        // key and must be spelled as Qt spells them.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Ouvrir"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Annuler"));
    }

    // Checks what the constructor alone sets up, then shows the window for what needs a layout.
    // The order matters, because showing the form replaces its caption.
    void mainWindowAsDesigned()
    {
        TForm1 form;
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(form.pos(), QPoint(323, 185));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QVERIFY(form.minimumSize() == form.maximumSize());
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        auto* menu = child<QMenuBar>(form, "MainMenu1");
        QCOMPARE(form.menuBar(), menu);
        auto* client = form.centralWidget();
        QCOMPARE(client->size(), QSize(374, 217));
        // The designed 217 pixels are the client area alone. The menu bar's height depends on
        // style and font, so it is asked for and added rather than written as a number.
        QCOMPARE(form.height(), menu->sizeHint().height() + 217);

        auto* fichier = child<QMenu>(form, "Fichier1");
        QCOMPARE(fichier->title(), QStringLiteral("&Fichier"));
        const QList<QAction*> items = fichier->actions();
        QCOMPARE(items.size(), 5);
        // Compares pointers: the action found by name must be the very one at this place in the
        // menu, which ties name and order together.
        QCOMPARE(items[0], child<QAction>(form, "Ouvrir1"));
        QCOMPARE(items[0]->text(), QStringLiteral("&Ouvrir"));
        QCOMPARE(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        // Offered once a conversion has ended.
        QCOMPARE(items[1], child<QAction>(form, "Chronogramme1"));
        QCOMPARE(items[1]->text(), QStringLiteral("&Chronogramme"));
        QVERIFY(!items[1]->isEnabled());
        // Offered at once: a new pattern needs no conversion.
        QCOMPARE(items[2], child<QAction>(form, "Editeur1"));
        QCOMPARE(items[2]->text(), QStringLiteral("É&diteur de motifs…"));
        QCOMPARE(items[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QVERIFY(items[2]->isEnabled());
        QCOMPARE(items[3], child<QAction>(form, "N2"));
        QVERIFY(items[3]->isSeparator());
        QCOMPARE(items[4], child<QAction>(form, "Quitter1"));
        QCOMPARE(items[4]->text(), QStringLiteral("&Quitter"));
        const QList<QAction*> top = menu->actions();
        QCOMPARE(top.size(), 2);
        // A menu stands in the bar as its menuAction(), so that is the entry to compare with.
        QCOMPARE(top[0], fichier->menuAction());
        QCOMPARE(top[1], child<QAction>(form, "APropos1"));
        QCOMPARE(top[1]->text(), QStringLiteral("A &Propos"));
        // This entry is a command of its own: a click must trigger it rather than open a submenu.
        QVERIFY(!top[1]->menu());

        auto* toolBar = child<QToolBar>(form, "ToolBar1");
        QCOMPARE(toolBar->geometry(), QRect(0, 0, 374, 29));
        auto* open = child<QToolButton>(form, "ToolButton2");
        auto* about = child<QToolButton>(form, "ToolButton7");
        auto* gap = child<QWidget>(form, "ToolButton5");
        QCOMPARE(open->size(), QSize(23, 22));
        QCOMPARE(about->size(), QSize(23, 22));
        QCOMPARE(gap->width(), 8);
        QVERIFY(!open->autoRaise() && !about->autoRaise());
        QCOMPARE(open->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(open->toolTip(), QStringLiteral("Ouvrir"));
        QCOMPARE(about->toolTip(), QStringLiteral("A Propos"));
        auto* images = child<TImageList>(form, "ImageList1");
        QCOMPARE(images->count(), TImageList::kCount);
        // Copies of one QIcon share a cache key, while an icon built anew gets another even with
        // the same pixels. Equal keys therefore show that the button took its icon from the list,
        // at index 1 here and 5 below.
        QCOMPARE(open->icon().cacheKey(), images->icon(1).cacheKey());
        QCOMPARE(about->icon().cacheKey(), images->icon(5).cacheKey());

        auto* label = child<QLabel>(form, "Label1");
        QCOMPARE(label->text(), QStringLiteral("Transformation du fichier :"));
        QCOMPARE(label->pos(), QPoint(24, 72));
        QCOMPARE(label->height(), 13);
        // The width is checked against the font in use, not a fixed number, so the text is not cut
        // off with a wider font.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));

        auto* bar = child<QProgressBar>(form, "ProgressBar1");
        QCOMPARE(bar->geometry(), QRect(24, 96, 321, 17));
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);

        auto* status = child<QStatusBar>(form, "StatusBar1");
        // 194 + 23 = 217, so the bar ends exactly at the bottom of the client area.
        QCOMPARE(status->geometry(), QRect(0, 194, 374, 23));
        QVERIFY(!status->isSizeGripEnabled());
        auto* first = child<QLabel>(*status, "StatusBar1Panel0");
        auto* second = child<QLabel>(*status, "StatusBar1Panel1");
        QCOMPARE(first->width(), 50);
        QCOMPARE(first->frameShadow(), QFrame::Sunken);
        QCOMPARE(second->frameShadow(), QFrame::Sunken);

        // The positions below are settled by the layouts once the window is shown, so they are
        // read only after this wait.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The three stand edge to edge: 0 + 23 for the first button gives 23, and 23 + 8 for the
        // gap gives 31.
        QCOMPARE(open->pos(), QPoint(0, 2));
        QCOMPARE(gap->pos(), QPoint(23, 2));
        QCOMPARE(about->pos(), QPoint(31, 2));
        // The first panel keeps its 50 pixels, and the second must stretch over the rest of the
        // 374.
        QVERIFY(second->geometry().right() > 300);
        QVERIFY(first->text().isEmpty() && second->text().isEmpty());
        QVERIFY(status->currentMessage().isEmpty());
        QVERIFY(child<TOpenDialog>(form, "OpenDialog1"));
    }

    void showLoadsTheSettingThenSetsTheCaption()
    {
        // The value must be stored before the form is shown, since show() is what loads it.
        QVERIFY(m_store->putValue(settings::testing::ValueType::Binary, pathBlock("/mes/seq.txt")));
        BoxRecorder boxes;
        TForm1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
        // Still empty although the store holds a path: constructing the form must not load the
        // setting.
        QCOMPARE(LastFilePath().path(), std::string());

        form.show();
        QCOMPARE(LastFilePath().path(), std::string("/mes/seq.txt"));
        // The space at the end belongs to the expected caption.
        QCOMPARE(form.windowTitle(), QStringLiteral("Vellaro "));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowHandle()->title(), QStringLiteral("Vellaro "));
        QVERIFY(boxes.boxes().isEmpty());
    }

    // Qt takes "[*]" in a widget's title as the place of the modified mark and removes it when
    // nothing is modified, which would turn /a/[*]/b.txt into /a//b.txt. The title is read from
    // the window handle because windowTitle() returns the text before that replacement. The handle
    // exists only once the window has been created, hence show() first.
    void captionShowsBracketsAsWritten()
    {
        TForm1 form;
        form.show();
        form.applyTitle(QStringLiteral("Vellaro [/a/[*]/b.txt]"));
        QCOMPARE(form.windowHandle()->title(), QStringLiteral("Vellaro [/a/[*]/b.txt]"));
    }

    void failureInACommandIsShownAndTheApplicationGoesOn()
    {
        BoxRecorder boxes;
        // The timer throws from inside the event loop, as a command would, and not from the test
        // function. QTRY_COMPARE runs that loop until the box is recorded.
        QTimer::singleShot(0, qApp, [] { throw std::runtime_error("Échec de la commande"); });
        QTRY_COMPARE(boxes.boxes().size(), 1);
        const ShownBox& box = boxes.boxes().front();
        // The box shows the exception's own text with a full stop added.
        QCOMPARE(box.text, QString::fromUtf8("Échec de la commande."));
        QCOMPARE(box.caption, applicationTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // Something that is no std::exception says nothing of itself.
        QTimer::singleShot(0, qApp, [] { throw 42; });
        // The recorder keeps the earlier box, so the count goes to 2 and back() is the new one.
        QTRY_COMPARE(boxes.boxes().size(), 2);
        QCOMPARE(boxes.boxes().back().text, QStringLiteral("Erreur inconnue."));

        // A further event must still be delivered, which shows that neither exception ended the
        // event loop.
        bool ranAfter = false;
        QTimer::singleShot(0, qApp, [&] { ranAfter = true; });
        QTRY_VERIFY(ranAfter);
    }
};

VELLARO_APP_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
