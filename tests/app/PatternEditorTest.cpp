// SPDX-License-Identifier: MIT
// The pattern editor on the offscreen platform: opened from the main window,
// driven by its keys, its menus and dialogs, saving and converting through the
// main window's job, and asking before unsaved changes are lost.

#include "AppTestSupport.h"

#include "ChronogrammeTexts.h"
#include "EditeurMotifs.h"
#include "ElidedLabel.h"
#include "ErrorBox.h"
#include "KeyBindings.h"
#include "OpenDialog.h"
#include "PatternDiagramView.h"
#include "Unit1.h"

#include "FreshStore.h"
#include "LastFilePath.h"
#include "Pattern.h"
#include "PatternFile.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <memory>

using namespace vellaro;
using namespace vellaro::testing;

// Each test starts from a fresh main window and opens the editor with openEditor(). Dialogs are
// answered from the queue m_answers, first in, first out, so a test appends its answers before the
// action that raises the dialogs. Edits go in as keys, mouse events or menu actions; results are
// read from the grid's model through gridText() and from rules(), which holds the cursor, the
// selection and the pattern.
class PatternEditorTest : public QObject, protected AppFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(showMainWindow());
        // Answers left over by a test that failed midway must not answer the next test's dialogs.
        m_answers.clear();
        // The handler is static, shared by whichever editor is open, and holds a pointer to this
        // object; cleanup() takes it away again.
        TEditeurMotifs::setDialogAnswer([this](QDialog& dialog) {
            // A dialog nobody prepared for is refused with a warning, because running it would
            // block the test with no one to close it.
            if (m_answers.isEmpty()) {
                qWarning("unexpected dialog %s", qPrintable(dialog.objectName()));
                return int(QDialog::Rejected);
            }
            // Taken off the queue before it runs, so a dialog raised meanwhile gets the next
            // answer, and an empty queue afterwards shows that each expected dialog came up.
            return m_answers.takeFirst()(dialog);
        });
    }
    void cleanup()
    {
        TEditeurMotifs::setDialogAnswer({});
        tearDown();
    }

    void helpMenuOpensTheUserGuide()
    {
        checkUserGuideAction(*child<QAction>(*openEditor(), "GuideUtilisateur1"));
    }

    // Starts on page 0, line d0, step 0. The keys set one bit, then a block of two lines by two
    // steps, then a hold marker; the undo and redo that follow show that these are three undo
    // steps and that moving the cursor is none.
    void ctrlEOpensANewPatternAndKeysEditIt()
    {
        TEditeurMotifs* editor = openEditor(true);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Éditeur de motifs - Sans titre"));
        QCOMPARE(editor->windowModality(), Qt::NonModal);
        QVERIFY(editor->isWindow());

        PatternDiagramView* diagram = editor->diagramView();
        diagram->setFocus();
        QTest::keyClick(diagram, Qt::Key_1);
        QTest::keyClick(diagram, Qt::Key_Right);
        // From step 1, the two Shift moves stretch the selection over steps 1 and 2 and lines d0
        // and d1, so the next "1" sets both bits: 1 + 2 = 3 in each of the two cells.
        QTest::keyClick(diagram, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(diagram, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(diagram, Qt::Key_1);
        QCOMPARE(gridText(editor, 0, 0), QStringLiteral("1"));
        QCOMPARE(gridText(editor, 1, 0), QStringLiteral("3"));
        QCOMPARE(gridText(editor, 2, 0), QStringLiteral("3"));
        QCOMPARE(editor->windowTitle(), QStringLiteral("Éditeur de motifs - Sans titre *"));
        // The diagram follows: d1 rises at step 1 of page 0.
        const std::vector<DiagramEdge>& edges = diagram->diagram().edges;
        QVERIFY(std::find(edges.begin(), edges.end(), DiagramEdge{0, 1, 1, true}) != edges.end());

        // The selection is still in place, and a hold marker takes a whole cell, not one line of
        // it.
        QTest::keyClick(diagram, Qt::Key_Asterisk);
        QCOMPARE(gridText(editor, 1, 0), QStringLiteral("*"));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(gridText(editor, 1, 0), QStringLiteral("3"));
        // The first undo took the marker back; these two take back the block and the single bit.
        // The pattern is then as it was opened, so the title loses its star and Annuler is
        // disabled.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Éditeur de motifs - Sans titre"));
        QVERIFY(!child<QAction>(*editor, "Annuler1")->isEnabled());
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(gridText(editor, 0, 0), QStringLiteral("1"));
        // Two undone edits remain after one redo, so Rétablir stays available.
        QVERIFY(child<QAction>(*editor, "Retablir1")->isEnabled());

        // Ctrl+E again brings the same window forward.
        QTest::keyClick(m_form.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(m_form->editeurMotifs(), editor);
    }

    // The keys put 1 at step 0 and hold markers at steps 1 and 2. The second marker follows
    // another marker, which makes one finding, listed without any command being run.
    void aHoldChainIsListedAtOnceAsTheChronogrammeListsIt()
    {
        TEditeurMotifs* editor = openEditor();
        auto* list = editor->findChild<QTreeView*>(QStringLiteral("PatternFindings"));
        QVERIFY(list != nullptr);
        QCOMPARE(list->model()->rowCount(), 0);
        for (const Qt::Key key :
             {Qt::Key_1, Qt::Key_Right, Qt::Key_Asterisk, Qt::Key_Right, Qt::Key_Asterisk})
            QTest::keyClick(editor->diagramView(), key);
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Colonne"));
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("4"));
        QVERIFY(child<QLabel>(*editor, "ResultStatus")
                    ->text()
                    .startsWith(QStringLiteral("un maintien après un maintien")));
        // Moves the cursor off step 2 first; otherwise selecting the finding would leave it where
        // it already was and prove nothing.
        QTest::keyClick(editor->diagramView(), Qt::Key_Home);
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(editor->rules().cursor(), (PatternCursor{0, 0, 2}));
    }

    // The grid and the findings list paint their cells themselves, for speed:
    // pixel for pixel what the table and the style's delegate would paint.
    void theGridAndTheFindingsPaintAsQtWould()
    {
        TEditeurMotifs* editor = openEditor();
        StepTable cells{};
        for (int page = 0; page < kPages; ++page)
            for (int step = 0; step < kSteps; ++step)
                cells[page][step] =
                    (page * 7 + step) % 11 < 2 ? kHoldMarker : (page * 37 + step) % 128;
        // Filled through the clipboard and Paste, so the whole table arrives in one command
        // instead of 4096 edits.
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(Pattern(cells).copy(CellRange::all())));
        editor->rules().run(PatternCommand::Paste);
        // Gives the grid a cursor and a highlighted range, so that these are painted and compared
        // as well as plain cells.
        editor->rules().click({1, 0, 3}, false, PatternArea::Grid);
        editor->rules().click({2, 0, 12}, true, PatternArea::Grid);
        auto* findings = editor->findChild<QTreeView*>(QStringLiteral("PatternFindings"));
        QVERIFY(findings->model()->rowCount() > 3);
        findings->setCurrentIndex(findings->model()->index(1, 0));

        QTableView* grid = editor->grid();
        // The reference: an ordinary QTableView on the same model and delegate, given the same
        // section sizes, overall size and scroll positions, so that a differing pixel can come
        // from the painting alone.
        QTableView table;
        table.setModel(grid->model());
        table.setItemDelegate(grid->itemDelegate());
        // The highlight has to come from the shared model and delegate; a selection of the table's
        // own would be painted on top of it.
        table.setSelectionMode(QAbstractItemView::NoSelection);
        for (QHeaderView* header : {table.horizontalHeader(), table.verticalHeader()})
            header->setSectionResizeMode(QHeaderView::Fixed);
        table.horizontalHeader()->setDefaultSectionSize(
            grid->horizontalHeader()->defaultSectionSize());
        table.verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
        table.resize(grid->size());
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Compared once at the top left and once scrolled, the second time down to the last steps,
        // where partly visible cells and offsets come into play.
        for (const bool scrolled : {false, true}) {
            if (scrolled) {
                grid->horizontalScrollBar()->setValue(75);
                grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            }
            table.horizontalScrollBar()->setValue(grid->horizontalScrollBar()->value());
            table.verticalScrollBar()->setValue(grid->verticalScrollBar()->value());
            // Lets both views carry out their pending layout and scrolling before they are
            // grabbed.
            QApplication::processEvents();
            QCOMPARE(grid->viewport()->grab().toImage(), table.viewport()->grab().toImage());
        }

        // Kept so that it can be put back: the view does not own its delegate, and the local one
        // set below is destroyed when the test returns.
        QAbstractItemDelegate* rows = findings->itemDelegate();
        const QImage painted = findings->viewport()->grab().toImage();
        QStyledItemDelegate styled;
        findings->setItemDelegate(&styled);
        QCOMPARE(painted, findings->viewport()->grab().toImage());
        findings->setItemDelegate(rows);
    }

    // Scroll areas can be squeezed until their viewport has no size at all, so the viewports are
    // measured, not the widgets around them.
    void atItsLeastSizeTheDiagramAndTheGridStayInSight()
    {
        TEditeurMotifs* editor = openEditor();
        editor->resize(editor->minimumSize());
        QApplication::processEvents();
        QVERIFY(editor->minimumSize().width() <= 575); // beside the main window on 1280 × 1024
        QVERIFY(editor->diagramView()->viewport()->width() > 0);
        QVERIFY(editor->diagramView()->viewport()->height() > 0);
        QVERIFY(editor->grid()->viewport()->width() > 0);
    }

    // The editor's own step time: the pointer's cell is timed by it on the
    // status line and the diagram's tooltip, an unreadable one shows red as the
    // Chronogramme's does, and the next opening of the run keeps it.
    void theStepTimeFieldTimesThePointerAndIsKept()
    {
        TEditeurMotifs* editor = openEditor();
        auto* field = child<QLineEdit>(*editor, "PatternStepTime");
        QCOMPARE(field->text(), QStringLiteral("1 µs"));
        QCOMPARE(field->toolTip(), QString::fromUtf8(kStepTimeExpected));
        // Captures the variable editor by reference, so after the editor is closed and reopened
        // below the same lambda reads the new one. fullText() is used because the label may show a
        // shortened text; the static_cast checks nothing and relies on PointerStatus being an
        // ElidedLabel.
        const auto pointer = [&editor] {
            return static_cast<ElidedLabel*>(child<QLabel>(*editor, "PointerStatus"))->fullText();
        };
        // Step 4 at 1 µs a step is 4 µs; at 250 ns a step the same cell is at 4 × 250 ns = 1 µs.
        editor->rules().pointerOver(PatternCursor{0, 0, 4});
        QVERIFY(pointer().contains(QStringLiteral(", t = 4 µs à 1 µs le pas ;")));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("250 ns"));
        QVERIFY2(pointer().contains(QStringLiteral(", t = 1 µs à 250 ns le pas ;")),
                 qPrintable(pointer()));
        QCOMPARE(editor->diagramView()->viewport()->toolTip(), pointer());
        QVERIFY(field->styleSheet().isEmpty());
        QVERIFY(!editor->rules().pattern().modified()); // "0" and Space stay the field's

        // "250 nsx" cannot be read as a time: the field turns to its error colour and the status
        // line drops the time instead of keeping the old one. Removing the letter restores both.
        QTest::keyClicks(field, QStringLiteral("x"));
        QVERIFY(field->styleSheet().contains(QStringLiteral("color")));
        QVERIFY(!pointer().contains(QStringLiteral("t = ")));
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(field->styleSheet().isEmpty());

        editor->close();
        // Waits because the closed editor is not gone at once; opening before that could bring the
        // old one back. The pattern is unmodified, so closing raises no question.
        QTRY_VERIFY(m_form->editeurMotifs() == nullptr);
        editor = openEditor();
        field = child<QLineEdit>(*editor, "PatternStepTime");
        QCOMPARE(field->text(), QStringLiteral("250 ns"));
        editor->rules().pointerOver(PatternCursor{0, 0, 4});
        QVERIFY(pointer().contains(QStringLiteral(", t = 1 µs à 250 ns le pas ;")));
        field->setText(QStringLiteral("1 µs")); // the next tests open at the first step time
    }

    void altAndAMenusLetterOpensItAtEveryPress()
    {
        TEditeurMotifs* editor = openEditor();
        // Alt+E for "&Édition", without its accent; each twice, since two
        // shortcuts of one key would answer in turn.
        const std::pair<Qt::Key, QString> menus[] = {{Qt::Key_F, QStringLiteral("&Feuille")},
                                                     {Qt::Key_E, QStringLiteral("&Édition")},
                                                     {Qt::Key_H, QStringLiteral("Affic&hage")},
                                                     {Qt::Key_A, QStringLiteral("&Aide")}};
        for (const auto& [key, title] : menus) {
            for (int press = 0; press < 2; ++press) {
                // Leaves the previous menu, so that the second press starts from the same state as
                // the first.
                editor->menuBar()->setActiveAction(nullptr);
                QTest::keyClick(editor, key, Qt::AltModifier);
                QAction* active = editor->menuBar()->activeAction();
                QVERIFY2(active != nullptr, qPrintable(title));
                QCOMPARE(active->text(), title);
            }
        }
    }

    // The answer reads the text of the message box without running it. The bindings are then
    // walked through to make sure that each of them has a key to show.
    void f1ListsTheKeysFromTheTableThatBindsThem()
    {
        TEditeurMotifs* editor = openEditor();
        QString listed;
        m_answers.append([&listed](QDialog& dialog) {
            // Relies on F1 raising a QMessageBox; static_cast would not notice another kind of
            // dialog.
            listed = static_cast<QMessageBox&>(dialog).text();
            return 0;
        });
        QTest::keyClick(editor, Qt::Key_F1);
        QVERIFY(m_answers.isEmpty());
        QVERIFY(listed.contains(QStringLiteral("Ctrl+0 : Ajuster")));
        QVERIFY(listed.contains(QStringLiteral("Del : mettre à 0")));
        for (const PatternKeyBinding& binding : patternKeyBindings())
            QVERIFY2(!boundKeys(binding.key).isEmpty(), binding.key);
        for (const DiagramKeyBinding& binding : diagramKeyBindings())
            QVERIFY2(!boundKeys(binding.key).isEmpty(), binding.key);

        // Ctrl+0 fits; 0 stays the bit's.
        PatternDiagramView* diagram = editor->diagramView();
        // Zooms in first, so that the view is no longer fitted and Ctrl+0 has something to
        // restore.
        QTest::keyClick(diagram, Qt::Key_Plus);
        QVERIFY(!diagram->viewportState().fitted());
        QTest::keyClick(diagram, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(diagram->viewportState().fitted());
    }

    // A clock with period 8 and high time 4 is 1 on steps 0 to 3 and 0 on steps 4 to 7, then
    // repeats. Step 255 is 255 % 8 = 7, hence low, and page 1 is left untouched.
    void clockDialogAndGrid()
    {
        TEditeurMotifs* editor = openEditor();
        m_answers.append([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("period"))->setText(QStringLiteral("8"));
            dialog.findChild<QLineEdit*>(QStringLiteral("high"))->setText(QStringLiteral("4"));
            return int(QDialog::Accepted);
        });
        child<QAction>(*editor, "Horloge1")->trigger();
        QCOMPARE(gridText(editor, 3, 0), QStringLiteral("1"));
        QCOMPARE(gridText(editor, 4, 0), QStringLiteral("0"));
        QCOMPARE(gridText(editor, 255, 0), QStringLiteral("0"));
        QCOMPARE(gridText(editor, 3, 1), QStringLiteral("0"));
        QCOMPARE(editor->grid()->model()->headerData(15, Qt::Horizontal).toString(),
                 QStringLiteral("Page 15"));

        // A press in the grid puts the cursor on that page and step.
        QTableView* grid = editor->grid();
        // The model is indexed by step, then page, whereas PatternCursor puts the page first:
        // index(2, 5) is the cursor {5, 0, 2}.
        const QRect cell = grid->visualRect(grid->model()->index(2, 5));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(editor->rules().cursor(), (PatternCursor{5, 0, 2}));
    }

    // Alt and a label's letter goes to its field; the buttons' letters are theirs.
    void altAndAFieldsLetterMovesTheFocusToIt()
    {
        TEditeurMotifs* editor = openEditor();
        QStringList focused;
        QString buttons;
        m_answers.append([&](QDialog& dialog) {
            // Pressed once the dialog runs, as a person would.
            QTimer::singleShot(0, &dialog, [&] {
                // Keyboard focus counts in the active window alone, so the letters are not pressed
                // before the dialog is active.
                if (QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }))
                    for (const Qt::Key letter : {Qt::Key_I, Qt::Key_E, Qt::Key_P}) {
                        QTest::keyClick(&dialog, letter, Qt::AltModifier);
                        QWidget* focus = QApplication::focusWidget();
                        focused << (focus != nullptr ? focus->objectName() : QString());
                    }
                for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                    buttons += button->text() + QLatin1Char(' ');
                // Outside the wait, so the dialog is closed and exec() returns even if it never
                // became active.
                dialog.reject();
            });
            return dialog.exec();
        });
        child<QAction>(*editor, "Horloge1")->trigger();
        QVERIFY(m_answers.isEmpty());
        // "Pér&iode (pas) :", "Pr&emier pas à 1 après (pas) :", "&Page :".
        QCOMPARE(focused, (QStringList{"period", "phase", "page"}));
        QCOMPARE(buttons, QStringLiteral("&OK &Annuler "));
    }

    // The generator writes from step 10: 10 bit times of 2 steps make 20 steps, 10 to 29. Steps 9
    // and 30 are read as well, to show that nothing is written outside that range.
    void aGeneratorRunsThroughItsForm()
    {
        TEditeurMotifs* editor = openEditor();
        QString title;
        m_answers.append([&](QDialog& dialog) {
            title = dialog.windowTitle();
            dialog.findChild<QLineEdit*>(QStringLiteral("mode"))->setText(QStringLiteral("3"));
            dialog.findChild<QLineEdit*>(QStringLiteral("at"))->setText(QStringLiteral("10"));
            dialog.findChild<QLineEdit*>(QStringLiteral("bytes"))->setText(QStringLiteral("0xA5"));
            return int(QDialog::Accepted);
        });
        child<QAction>(*editor, "GenererSpi1")->trigger();
        QCOMPARE(title, QStringLiteral("Bus SPI"));
        // Idle, 8 bits, idle: 10 bit times of 2 steps on d0 to d2.
        QCOMPARE(gridText(editor, 29, 0), QStringLiteral("5"));
        QCOMPARE(gridText(editor, 30, 0), QStringLiteral("0"));
        QCOMPARE(gridText(editor, 10, 0), QStringLiteral("5")); // cs high, clock high (mode 3)
        QCOMPARE(gridText(editor, 9, 0), QStringLiteral("0"));
        // One undo takes back everything the generator wrote.
        child<QAction>(*editor, "Annuler1")->trigger();
        QCOMPARE(gridText(editor, 10, 0), QStringLiteral("0"));
    }

    void theMousePlacesSelectsAndInverts()
    {
        TEditeurMotifs* editor = openEditor();
        PatternDiagramView* diagram = editor->diagramView();
        // Turns a page, line and step into a point of the viewport: one pixel inside the step's
        // left edge and halfway down the lane, away from borders where rounding could pick a
        // neighbour.
        const auto at = [diagram](int page, int line, int step) {
            const QPointF corner = diagram->viewportPoint(page, step, Diagram::laneTop(0, line));
            return QPoint(int(corner.x() + 1), int(corner.y() + diagram::kLaneHeight / 2));
        };
        QTest::mouseClick(diagram->viewport(), Qt::LeftButton, {}, at(0, 2, 5));
        QCOMPARE(editor->rules().cursor(), (PatternCursor{0, 2, 5}));
        QVERIFY(!editor->rules().selection());

        // A drag draws along the line pressed, one undo step.
        QTest::mousePress(diagram->viewport(), Qt::LeftButton, {}, at(0, 1, 3));
        QTest::mouseMove(diagram->viewport(), at(0, 4, 9));
        QTest::mouseRelease(diagram->viewport(), Qt::LeftButton, {}, at(0, 4, 9));
        QCOMPARE(gridText(editor, 3, 0), QStringLiteral("2"));
        QCOMPARE(gridText(editor, 9, 0), QStringLiteral("2"));
        QCOMPARE(gridText(editor, 10, 0), QStringLiteral("0"));
        // A single undo clears the whole stroke, and the pattern counts as unmodified again.
        child<QAction>(*editor, "Annuler1")->trigger();
        QCOMPARE(gridText(editor, 9, 0), QStringLiteral("0"));
        QVERIFY(!editor->rules().pattern().modified());

        // With Shift, a drag selects from the cursor.
        QTest::mouseClick(diagram->viewport(), Qt::LeftButton, {}, at(0, 1, 3));
        QTest::mousePress(diagram->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(0, 4, 9));
        QTest::mouseRelease(diagram->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(0, 4, 9));
        QCOMPARE(editor->rules().selection(),
                 (std::optional<CellRange>(CellRange{0, 0, 1, 4, 3, 9})));

        QTest::mouseDClick(diagram->viewport(), Qt::LeftButton, {}, at(1, 6, 20));
        QCOMPARE(gridText(editor, 20, 1), QStringLiteral("64"));
        QVERIFY(!editor->rules().selection());
    }

    // The grid's keys are a spreadsheet's: cell by cell, whole cells edited;
    // the shortcuts are the editor's whichever area has the keyboard.
    void theGridsKeysGoCellByCellAndEditWholeCells()
    {
        TEditeurMotifs* editor = openEditor();
        QWidget* grid = editor->grid();
        grid->setFocus();
        // The same key sets just d0 when the diagram has the keyboard; here it sets the seven
        // lines of the cell, 1 + 2 + 4 + … + 64 = 127.
        QTest::keyClick(grid, Qt::Key_1);
        QCOMPARE(gridText(editor, 0, 0), QStringLiteral("127")); // every line of the cell
        // Columns are pages, so Right goes from page 0 to page 1 and the selection covers step 0
        // of both.
        QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(editor->rules().selection(),
                 std::optional<CellRange>(CellRange::wholeSteps(0, 1, 0, 0)));
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // Copied as a sheet is written: a tab between pages and CR LF after each step.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("127\t0\r\n"));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(editor->rules().cursor(), (PatternCursor{1, 0, 1})); // Down: the next step
        // Back to page 0, at step 1, so the copied pair lands one step below where it came from.
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(gridText(editor, 1, 0), QStringLiteral("127"));
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(gridText(editor, 1, 0), QStringLiteral("0"));

        // A digit starts typing; Enter takes the value and goes down, Tab right.
        QTest::keyClick(grid, Qt::Key_4, Qt::NoModifier, '4');
        auto* typing = typingIn(editor);
        QVERIFY(typing != nullptr);
        QTest::keyClicks(typing, QStringLiteral("2"));
        QTest::keyClick(typing, Qt::Key_Return);
        QCOMPARE(gridText(editor, 1, 0), QStringLiteral("42"));
        QCOMPARE(editor->rules().cursor().step, 2);
        // In the grid Enter opens the field of the current cell; inside the field it takes the
        // value and goes down.
        QTest::keyClick(grid, Qt::Key_Return);
        // Looked up again, since the field now open belongs to another cell than the one just
        // closed.
        typing = typingIn(editor);
        QVERIFY(typing != nullptr);
        typing->selectAll();
        QTest::keyClicks(typing, QStringLiteral("7"));
        QTest::keyClick(typing, Qt::Key_Tab);
        QCOMPARE(gridText(editor, 2, 0), QStringLiteral("7"));
        // Tab takes the 7 and moves right, to page 1 on the same step 2.
        QCOMPARE(editor->rules().cursor(), (PatternCursor{1, 0, 2}));

        // Ctrl+A takes everything and leaves the cursor, and the view, where they were.
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(editor->rules().selection(), std::optional<CellRange>(CellRange::all()));
        QCOMPARE(editor->rules().cursor(), (PatternCursor{1, 0, 2}));
    }

    // A page's header selects its steps 0 to 255, a step's header selects that step on pages 0 to
    // 15, and Shift extends from the header clicked before.
    void theGridsHeadersSelectAPageOrAStep()
    {
        TEditeurMotifs* editor = openEditor();
        QHeaderView* pages = editor->grid()->horizontalHeader();
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                          QPoint(pages->sectionViewportPosition(3) + pages->sectionSize(3) / 2, 5));
        QCOMPARE(editor->rules().selection(),
                 std::optional<CellRange>(CellRange::wholeSteps(3, 3, 0, 255)));
        QHeaderView* steps = editor->grid()->verticalHeader();
        QTest::mouseClick(steps->viewport(), Qt::LeftButton, {},
                          QPoint(5, steps->sectionViewportPosition(2) + steps->sectionSize(2) / 2));
        QCOMPARE(editor->rules().selection(),
                 std::optional<CellRange>(CellRange::wholeSteps(0, 15, 2, 2)));
        QTest::mouseClick(steps->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(5, steps->sectionViewportPosition(4) + steps->sectionSize(4) / 2));
        // From step 2 to step 4, over the 16 pages; the cell at step 3 of page 9 read below lies
        // inside this range.
        QCOMPARE(editor->rules().selection(),
                 std::optional<CellRange>(CellRange::wholeSteps(0, 15, 2, 4)));
        QTest::keyClick(editor->grid(), Qt::Key_Space);
        QCOMPARE(gridText(editor, 3, 9), QStringLiteral("127")); // the highlighted cells, whole
    }

    // The first save names the sheet through the dialog. The second edit is then saved without one
    // and converted by the main window, and the image is compared with the one the editor holds.
    void saveThroughTheDialogThenSaveAndConvert()
    {
        TEditeurMotifs* editor = openEditor();
        QTest::keyClick(editor->diagramView(), Qt::Key_1);
        const QString sheet = m_folder->filePath(QStringLiteral("motif.txt"));
        // Queued before Ctrl+S, because the dialog is answered while the key press is being
        // handled.
        answerFileDialog(sheet);
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Éditeur de motifs - motif.txt"));
        QVERIFY(readFile(sheet).startsWith("Page 0\tPage 1\t"));

        // End goes to the last step, 255, which makes the sheet differ from the first save: the
        // value read after reopening can come from the second one alone.
        QTest::keyClick(editor->diagramView(), Qt::Key_End);
        QTest::keyClick(editor->diagramView(), Qt::Key_1);
        QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier); // saved in place, then converted
        const QString finished = QStringLiteral("Fin de la transformation du fichier:") +
                                 QDir::toNativeSeparators(sheet);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*m_form, "Label1")->text(), finished, 10000);
        QTRY_VERIFY(child<QAction>(*m_form, "Ouvrir1")->isEnabled());
        QVERIFY(m_answers.isEmpty());
        const QByteArray image = readFile(m_folder->filePath(QStringLiteral("motif.BIN")));
        const Image& shown = editor->rules().pattern().image();
        // Byte for byte, so the editor's own encoding and the conversion of the saved sheet have
        // to agree.
        QCOMPARE(image, QByteArray(reinterpret_cast<const char*>(shown.data()), int(shown.size())));
        QCOMPARE(m_form->windowTitle(),
                 QStringLiteral("Vellaro [%1]").arg(QDir::toNativeSeparators(sheet)));

        // Closed and opened again, the editor takes the last sheet converted.
        editor->close();
        QTRY_VERIFY(m_form->editeurMotifs() == nullptr);
        editor = openEditor();
        QCOMPARE(editor->windowTitle(), QStringLiteral("Éditeur de motifs - motif.txt"));
        QCOMPARE(gridText(editor, 255, 0), QStringLiteral("1"));
    }

    void closingWithUnsavedChangesAsks()
    {
        TEditeurMotifs* editor = openEditor();
        QTest::keyClick(editor->diagramView(), Qt::Key_Space);
        QString asked;
        int questions = 0;
        // Builds an answer that presses the named button. The name is copied into it because the
        // parameter is gone when the dialog appears; the text asked and the count go to the test's
        // own variables.
        const auto answer = [&asked, &questions](const QString& button) {
            return [&asked, &questions, button](QDialog& dialog) {
                auto& box = static_cast<QMessageBox&>(dialog);
                asked = box.text();
                ++questions;
                QStringList buttons;
                for (QAbstractButton* shown : box.buttons())
                    buttons << shown->text();
                // The order of buttons() is not fixed, so the texts are sorted before they are
                // compared. A difference is only warned about, since QCOMPARE cannot return from
                // here.
                buttons.sort();
                if (buttons != QStringList{"&Annuler", "&Non", "&Oui"})
                    qWarning("buttons %s", qPrintable(buttons.join(',')));
                for (QAbstractButton* shown : box.buttons())
                    if (shown->text() == QLatin1Char('&') + button)
                        shown->click();
                // The choice is carried by the button clicked: Annuler and Non both return 0 here,
                // yet have different results.
                return 0;
            };
        };
        m_answers.append(answer(QStringLiteral("Annuler")));
        editor->close();
        QCOMPARE(asked, QStringLiteral("Enregistrer les modifications de « Sans titre » ?"));
        QVERIFY(editor->isVisible());

        // Quitter in the main window asks once; Annuler keeps both open.
        m_answers.append(answer(QStringLiteral("Annuler")));
        // The count still holds the question of the first attempt; cleared, it shows that leaving
        // asks once and not once per window.
        questions = 0;
        child<QAction>(*m_form, "Quitter1")->trigger();
        QVERIFY(m_form->isVisible());
        QVERIFY(editor->isVisible());
        QCOMPARE(questions, 1);

        // Non closes both, still with one question.
        m_answers.append(answer(QStringLiteral("Non")));
        questions = 0;
        child<QAction>(*m_form, "Quitter1")->trigger();
        QVERIFY(!m_form->isVisible());
        // The window hides at once, but the editor is deleted later, hence the wait.
        QTRY_VERIFY(m_form->editeurMotifs() == nullptr);
        QCOMPARE(questions, 1);
    }

    // Non closes the editor and drops the change, and the main window stays open, unlike with
    // Quitter.
    void closingTheEditorAloneWithNonGivesTheChangesUp()
    {
        TEditeurMotifs* editor = openEditor();
        QTest::keyClick(editor->diagramView(), Qt::Key_Space);
        m_answers.append([](QDialog& dialog) {
            for (QAbstractButton* shown : static_cast<QMessageBox&>(dialog).buttons())
                if (shown->text() == QLatin1String("&Non"))
                    shown->click();
            return 0;
        });
        editor->close();
        QTRY_VERIFY(m_form->editeurMotifs() == nullptr);
        QVERIFY(m_answers.isEmpty());
        QVERIFY(m_form->isVisible());
    }

    // The pattern mixes a generated UART frame with edits made by hand, so the recipe has to
    // replay both. The converter runs as a separate program, and its standard output must equal
    // the saved sheet byte for byte.
    void aSavedRecipeReplayedByTheConverterGivesTheSavedSheet()
    {
        TEditeurMotifs* editor = openEditor();
        m_answers.append([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("text"))->setText(QStringLiteral("Ok"));
            dialog.findChild<QLineEdit*>(QStringLiteral("at"))->setText(QStringLiteral("3"));
            return int(QDialog::Accepted);
        });
        child<QAction>(*editor, "GenererUart1")->trigger();
        // One bit on line d1 and a hold marker on the following step.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_1, Qt::Key_Right, Qt::Key_Asterisk})
            QTest::keyClick(editor->diagramView(), key);
        const QString recipe = m_folder->filePath(QStringLiteral("motif.recette.txt"));
        const QString sheet = m_folder->filePath(QStringLiteral("motif.txt"));
        answerFileDialog(recipe);
        child<QAction>(*editor, "EnregistrerRecette1")->trigger();
        answerFileDialog(sheet);
        child<QAction>(*editor, "EnregistrerSous1")->trigger();
        QProcess convert;
        // VELLARO_CONVERT is a macro set outside this source and expands to the converter's path
        // as a string literal.
        convert.start(QStringLiteral(VELLARO_CONVERT), {QStringLiteral("--generate"), recipe});
        QVERIFY(convert.waitForFinished(20000));
        QCOMPARE(convert.exitCode(), 0);
        QCOMPARE(convert.readAllStandardOutput(), readFile(sheet));
    }

    // Saving a sheet under the name of an image is refused. The file dialog is answered from the
    // queue while the error box goes to the BoxRecorder, so both have to be prepared.
    void aRefusedSaveIsToldAndKeepsTheChanges()
    {
        TEditeurMotifs* editor = openEditor();
        QTest::keyClick(editor->diagramView(), Qt::Key_1);
        const QString image = m_folder->filePath(QStringLiteral("x.BIN"));
        writeFile(image, "image");
        answerFileDialog(image);
        BoxRecorder boxes;
        child<QAction>(*editor, "EnregistrerSous1")->trigger();
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY(boxes.boxes()[0].text.contains(QStringLiteral("nom d'une image")));
        QCOMPARE(readFile(image), QByteArray("image"));
        // The star remains: a refused save must not mark the pattern as saved.
        QVERIFY(editor->windowTitle().endsWith(QStringLiteral(" *")));
    }

    // Two dialogs follow one another, the choice of the file and the import settings, so two
    // answers are queued in that order. The first picks the capture; the second records what is
    // proposed, then changes the step time and the mapping.
    void importCaptureOpensItAsANewPattern()
    {
        TEditeurMotifs* editor = openEditor();
        const QString capture = m_folder->filePath(QStringLiteral("bus.vcd"));
        // A 2-bit signal in VCD at 1 µs a tick: 3 from time 0, 1 from time 2, 2 from time 4, and
        // the end at time 6.
        writeFile(capture, "$timescale 1 us $end\n$var wire 2 ! bus [1:0] $end\n"
                           "$enddefinitions $end\n#0 b11 !\n#2 b01 !\n#4 b10 !\n#6\n");
        QString fileDialogTitle;
        m_answers.append([&](QDialog& dialog) {
            fileDialogTitle = dialog.windowTitle();
            static_cast<QFileDialog&>(dialog).selectFile(capture);
            return int(QDialog::Accepted);
        });
        QStringList signalNames;
        QString stepTime;
        m_answers.append([&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Signals"));
            for (int row = 0; row < list->count(); ++row)
                signalNames << list->item(row)->text();
            auto* step = dialog.findChild<QLineEdit*>(QStringLiteral("StepTime"));
            // Read before it is replaced. The proposal is 2 µs, the interval between the changes
            // of this capture.
            stepTime = step->text();
            step->setText(QStringLiteral("1us"));
            dialog.findChild<QLineEdit*>(QStringLiteral("Map"))
                ->setText(QStringLiteral("bus=1.d0-d1"));
            return int(QDialog::Accepted);
        });
        child<QAction>(*editor, "ImporterCapture1")->trigger();
        QVERIFY(m_answers.isEmpty());
        QCOMPARE(fileDialogTitle, QStringLiteral("Importer une capture (VCD)"));
        QCOMPARE(signalNames, QStringList{QStringLiteral("bus [2 bits]")});
        QCOMPARE(stepTime, QStringLiteral("2 µs"));
        // At 1 us a step, each level lasts two steps.
        QCOMPARE(gridText(editor, 0, 1), QStringLiteral("3"));
        QCOMPARE(gridText(editor, 1, 1), QStringLiteral("3"));
        QCOMPARE(gridText(editor, 2, 1), QStringLiteral("1"));
        QCOMPARE(gridText(editor, 4, 1), QStringLiteral("2"));
        // Step 7 lies past the end of the capture at step 6 and stays 0.
        QCOMPARE(gridText(editor, 7, 1), QStringLiteral("0"));
        QCOMPARE(editor->windowTitle(), QStringLiteral("Éditeur de motifs - Sans titre *"));
    }

    // The cursor is moved in the diagram and F2 is pressed in the grid: the value lands on step 1,
    // so the two areas share one cursor.
    void aValueTypedIntoTheGridIsOneUndoStep()
    {
        TEditeurMotifs* editor = openEditor();
        QTest::keyClick(editor->diagramView(), Qt::Key_Right);
        QTest::keyClick(editor->grid(), Qt::Key_F2);
        auto* typing = editor->grid()->findChild<QLineEdit*>();
        QVERIFY(typing != nullptr);
        QTRY_VERIFY(typing->isVisible());
        typing->selectAll();
        QTest::keyClicks(typing, QStringLiteral("300"));
        QTest::keyClick(typing, Qt::Key_Return);
        // 300 does not fit a byte and becomes 300 - 256 = 44 instead of being refused.
        QTRY_COMPARE(gridText(editor, 1, 0), QStringLiteral("44")); // read as a sheet's field is
        QVERIFY(editor->windowTitle().endsWith(QStringLiteral(" *")));
        child<QAction>(*editor, "Annuler1")->trigger();
        QCOMPARE(gridText(editor, 1, 0), QStringLiteral("0"));
    }

private:
    // Opens the editor, or brings forward the one already open, and returns it once it is on
    // screen, so keys and mouse events reach it. qFatal ends the run because a QVERIFY cannot
    // return from a function with a result, and callers use the pointer unchecked.
    TEditeurMotifs* openEditor(bool byShortcut = false)
    {
        if (byShortcut)
            QTest::keyClick(m_form.get(), Qt::Key_E, Qt::ControlModifier);
        else
            child<QAction>(*m_form, "Editeur1")->trigger();
        TEditeurMotifs* editor = m_form->editeurMotifs();
        if (editor == nullptr)
            qFatal("Ctrl+E opened no editor");
        if (!QTest::qWaitForWindowExposed(editor))
            qFatal("the editor was not shown");
        return editor;
    }

    /// The field a value is typed into, open on the grid's current cell.
    static QLineEdit* typingIn(TEditeurMotifs* editor)
    {
        // Null when no field is open on the current cell, which the callers check before typing.
        return qobject_cast<QLineEdit*>(
            editor->grid()->indexWidget(editor->grid()->currentIndex()));
    }

    // Takes the step first and then the page, as the grid has its rows and columns; PatternCursor
    // has them the other way round.
    static QString gridText(TEditeurMotifs* editor, int step, int page)
    {
        return editor->grid()->model()->index(step, page).data().toString();
    }

    // Queues the choice of a file for the next dialog, which has to be a QFileDialog because the
    // cast is not checked. The name is copied, since the answer runs after this returns.
    void answerFileDialog(const QString& file)
    {
        m_answers.append([file](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(file);
            return int(QDialog::Accepted);
        });
    }

    // Answers still to be given, in the order in which the dialogs will appear. Each receives the
    // dialog and returns its result, and may run it itself.
    QList<TEditeurMotifs::DialogAnswer> m_answers;
};

// As the class declares Q_OBJECT in a source file, moc's output is included after it; without that
// its meta-object would be missing at link time.
VELLARO_APP_TEST_MAIN(PatternEditorTest)
#include "PatternEditorTest.moc"
