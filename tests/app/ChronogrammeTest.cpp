// SPDX-License-Identifier: MIT
// The Chronogramme window on the offscreen platform: what it paints for a known
// image, the hovered step, zoom, the findings' list, and how the main window
// offers it and tells of a sheet's findings.

#include "AppTestSupport.h"

#include "Chronogramme.h"
#include "DiagramView.h"
#include "ElidedLabel.h"
#include "ErrorBox.h"
#include "OpenDialog.h"
#include "Unit1.h"

#include "FreshStore.h"
#include "ImageBuilder.h"
#include "LastFilePath.h"
#include "SheetFindings.h"
#include "StepDetails.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

using namespace vellaro;
using namespace vellaro::testing;

namespace {

// cible() turns page and step into the byte's index in the image; the byte there is replaced, not
// combined with the new one.
void put(Image& image, int page, int step, std::uint8_t byte)
{
    image[static_cast<std::size_t>(cible(page, step))] = byte;
}

/// Page 2's d0 high over steps 0 to 9, a held step at 20 with d1 and the hold
/// bit up, nothing else.
ConversionOutcome knownOutcome()
{
    ConversionOutcome outcome;
    outcome.sheetPath = "/tmp/known.txt";
    outcome.imagePath = "/tmp/known.BIN";
    outcome.imageWritten = true;
    // The last high step is 9, so d0 falls at step 10, the edge that the cursor test looks for.
    for (int step = 0; step < 10; ++step)
        put(outcome.dataprog, 2, step, 0x01);
    // 0x82 is 1000 0010: bit 7 is the hold bit and bit 1 is d1.
    put(outcome.dataprog, 2, 20, 0x82);
    return outcome;
}

// True for a clearly blue or strongly red pixel. White, black and grey have equal channels and
// fail both tests. A pale warm shade fails too: with red 255 and blue 200, 255 is not above 300.
bool isTraceColour(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60 || qRed(pixel) > qBlue(pixel) + 100;
}

// Dark in all three channels, so the lighter rims of smoothed letters do not count; the text
// counts below are therefore low estimates.
bool isText(QRgb pixel)
{
    return qRed(pixel) < 0x90 && qGreen(pixel) < 0x90 && qBlue(pixel) < 0x90;
}

} // namespace

// Drives a TChronogramme on its own, without the main window. Tests act through its rules, its
// widgets or real key and mouse events, then read back the viewport's state, the label texts or
// the painted pixels. Where to point or look is worked out by pointOf() from the viewport, so
// positions follow zoom, scroll and the chosen page.
class ChronogrammeTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A new window for each test, so that zoom, page choice and cursors never carry over.
        m_window = std::make_unique<TChronogramme>();
        // A set size gives each test the same room to fit the diagram into.
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->showConversion(knownOutcome(), SheetFindings{});
        // Borrowed from the window: cleanup() destroys it too, and the next init() sets the
        // pointer anew.
        m_view = m_window->diagramView();
    }
    void cleanup() { m_window.reset(); }

    void helpMenuOpensTheUserGuide()
    {
        checkUserGuideAction(*child<QAction>(*m_window, "GuideUtilisateur1"));
    }

    void windowIsTheChronogrammeOpenedWithEveryStepInView()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Chronogramme"));
        QVERIFY(m_window->isWindow());
        QCOMPARE(m_window->windowModality(), Qt::NonModal);
        QCOMPARE(viewport().diagram().pages.size(), 16u);
        QCOMPARE(child<ElidedLabel>(*m_window, "ImageName")->fullText(),
                 QStringLiteral("/tmp/known.BIN"));
        QCOMPARE(viewport().maxScrollX(), 0);
        // Steps run from 0 to 255, so the x of step 256 is the right-hand end of the last one.
        // With nothing to scroll and that end inside the widget, every step is in view.
        QVERIFY(viewport().stepViewX(256) <= m_view->viewport()->width());
    }

    // The traces are where the image's bits put them, at every zoom.
    void paintsTheImagesBits_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("zoomed out") << 0.5;
        // 0.0 is no zoom factor: the test then skips zoomTo() and keeps the fitted view it started
        // with.
        QTest::newRow("fitted") << 0.0;
        QTest::newRow("zoomed in") << 8.0;
    }
    void paintsTheImagesBits()
    {
        QFETCH(double, zoom);
        // The page must be among those shown before pointOf() is asked about it.
        m_window->rules().choosePage(2);
        if (zoom > 0)
            zoomTo(zoom);
        // Zooming can leave the view scrolled; Home brings the first steps back, so that steps 5
        // and 12 are in the shot.
        m_window->rules().press(DiagramKey::Home);
        const QImage shot = m_view->viewport()->grab().toImage();
        const double stepWidth = diagram::kStepWidth * viewport().zoom();
        // Looks in the middle of the step, away from the upright lines at its ends. The low level
        // lies 1.5 above the lane's bottom and the high one kLevelHeight above that. laneTop(0,
        // lane) serves as an offset within the page, to which pointOf() adds the page's own top.
        const auto traceAt = [&](int step, int lane, bool high) {
            const double low = Diagram::laneTop(0, lane) + diagram::kLaneHeight - 1.5;
            const QPointF at = pointOf(2, step, high ? low - diagram::kLevelHeight : low);
            // The pen is not antialiased: the line lies on one of the rows round its y.
            for (int dy = -1; dy <= 1; ++dy)
                if (isTraceColour(
                        shot.pixel(QPoint(int(at.x() + stepWidth / 2), int(at.y()) + dy))))
                    return true;
            return false;
        };
        // Each lane is checked at both levels: looking at the expected one alone would also pass
        // if both lines were painted.
        QVERIFY(traceAt(5, 0, true)); // d0 high at step 5
        QVERIFY(!traceAt(5, 0, false));
        QVERIFY(traceAt(5, 3, false)); // d3 low
        QVERIFY(!traceAt(5, 3, true));
        QVERIFY(!traceAt(12, 0, true)); // d0 has fallen at step 10
        QVERIFY(traceAt(12, 0, false));
    }

    // Scrolled anywhere, the names stay in their column and no trace shows through.
    void labelColumnAndRulerStayInPlace_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("toEnd");
        QTest::newRow("fitted") << 0.0 << false;
        QTest::newRow("zoom 4, start") << 4.0 << false;
        QTest::newRow("zoom 4, end") << 4.0 << true;
        QTest::newRow("zoom 30, end") << 30.0 << true;
    }
    void labelColumnAndRulerStayInPlace()
    {
        QFETCH(double, zoom);
        QFETCH(bool, toEnd);
        ConversionOutcome busy = knownOutcome();
        // Even steps hold 0 and odd ones 0x7f, so d0 to d6 change at every step while the hold bit
        // stays clear. Wherever the view is scrolled there are traces close by that could run into
        // the label column.
        for (int step = 0; step < kSteps; ++step)
            put(busy.dataprog, 0, step, static_cast<std::uint8_t>(step % 2 ? 0x7f : 0));
        m_window->showConversion(busy, SheetFindings{});
        if (zoom > 0)
            zoomTo(zoom);
        // End puts earlier steps to the left of the view, where they would show under the names if
        // these did not cover them.
        m_window->rules().press(toEnd ? DiagramKey::End : DiagramKey::Home);
        const QImage shot = m_view->viewport()->grab().toImage();
        const int column = DiagramViewport::kLabelColumn;
        // Counted as well because an empty column would pass the colour check; the names must be
        // there, not just the traces absent.
        int textPixels = 0;
        for (int y = DiagramViewport::kRulerHeight; y < shot.height(); ++y)
            for (int x = 0; x < column - 1; ++x) {
                QVERIFY2(!isTraceColour(shot.pixel(x, y)), "a trace under the label column");
                textPixels += isText(shot.pixel(x, y));
            }
        QVERIFY2(textPixels > 200, "the names are in their column");
        // The same for the ruler, looked at only to the right of the label column. At the far end
        // it must still have numbers, not just at the start.
        int rulerText = 0;
        for (int y = 0; y < DiagramViewport::kRulerHeight - 2; ++y)
            for (int x = column; x < shot.width(); ++x)
                rulerText += isText(shot.pixel(x, y));
        QVERIFY2(rulerText > 20, "the ruler has numbers in view");
    }

    void heldStepIsShaded()
    {
        m_window->rules().choosePage(2);
        const QImage shot = m_view->viewport()->grab().toImage();
        // Samples lane d4 just below its top, one pixel into the step. d4 is low at steps 20 and
        // 30 alike (0x82 has bit 4 clear), so its trace runs at the bottom of the lane and the
        // pixel shows the background alone.
        const auto background = [&](int step) {
            const QPointF at = pointOf(2, step, Diagram::laneTop(0, 4) + 2);
            return QColor(shot.pixel(QPoint(int(at.x() + 1), int(at.y()))));
        };
        QCOMPARE(background(30), QColor(Qt::white));
        const QColor held = background(20);
        QVERIFY(held != QColor(Qt::white));
        QVERIFY(held.red() > held.blue()); // the warm shade of a held step
    }

    void hoverShowsPageStepAddressByteAndBits()
    {
        m_window->rules().choosePage(2);
        // int() cuts off the fraction, so one pixel is added to stay inside the step. If step 20
        // began at 412.7, 412 would still be step 19, while 413 is step 20.
        const QPointF at = pointOf(2, 20, Diagram::laneTop(0, 1) + 2);
        QTest::mouseMove(m_view->viewport(), QPoint(int(at.x() + 1), int(at.y())));
        QTRY_COMPARE(
            child<ElidedLabel>(*m_window, "StepDetails")->fullText(),
            QString::fromStdString(describeStep(stepDetails(knownOutcome().dataprog, 2, 20))));
        // The comparison above takes its text from describeStep() itself; this one spells out the
        // end, so a mistake in that function shows as well.
        QVERIFY(child<ElidedLabel>(*m_window, "StepDetails")
                    ->fullText()
                    .endsWith(QStringLiteral("octet 130 (0x82), bits 1000 0010, maintien")));
    }

    // As in viewers, the zoom keys reach the diagram wherever the focus is;
    // the step time field keeps what is typed into it.
    void keysReachTheDiagramWhereverTheFocusIs()
    {
        const double fitted = viewport().zoom();
        // A list, a drop-down choice and the diagram itself. Each round ends fitted again, so the
        // next one can compare with the same starting zoom.
        for (const char* name : {"FindingList", "PageChoice", "DiagramView1"}) {
            auto* focus = child<QWidget>(*m_window, name);
            focus->setFocus();
            QTRY_VERIFY(focus->hasFocus());
            QTest::keyClick(focus, Qt::Key_Plus);
            QVERIFY2(viewport().zoom() > fitted, name);
            QTest::keyClick(focus, Qt::Key_0);
            QVERIFY2(viewport().fitted(), name);
        }
        auto* stepTime = child<QLineEdit>(*m_window, "StepTime");
        stepTime->setFocus();
        stepTime->selectAll();
        // The text holds a 0, which elsewhere fits the diagram; here it must land in the field.
        QTest::keyClicks(stepTime, "250 ns");
        QCOMPARE(stepTime->text(), QStringLiteral("250 ns"));
        // One nanosecond is 1,000,000 femtoseconds, so 250 ns is 250,000,000.
        QCOMPARE(m_window->rules().stepTime()->femtoseconds, 250'000'000u);
        QVERIFY(viewport().fitted());

        m_view->setFocus();
        QScrollBar* down = m_view->verticalScrollBar();
        QTest::keyClick(m_view, Qt::Key_PageDown);
        QVERIFY(down->value() > 0);
        // Fitted, the view has no sideways range and its start and end are the same place. One
        // zoom step gives End and Home something to tell apart.
        QTest::keyClick(m_view, Qt::Key_Plus);
        QScrollBar* across = m_view->horizontalScrollBar();
        QTest::keyClick(m_view, Qt::Key_End);
        QCOMPARE(across->value(), across->maximum());
        QTest::keyClick(m_view, Qt::Key_Home);
        QCOMPARE(across->value(), 0);
        // End, Home and Page Down reach it from the other controls too.
        for (const char* name : {"FindingList", "RulerInTime", "PageChoice"}) {
            auto* focus = child<QWidget>(*m_window, name);
            focus->setFocus();
            QTRY_VERIFY(focus->hasFocus());
            // A list or a drop-down choice would normally use End and Home to move its own
            // selection. Each round leaves the view at 0, so End has to move it again.
            QTest::keyClick(focus, Qt::Key_End);
            QVERIFY2(across->value() == across->maximum(), name);
            QTest::keyClick(focus, Qt::Key_Home);
            QVERIFY2(across->value() == 0, name);
        }

        // Built by hand to carry Ctrl: 120 is the angle Qt reports for one notch of an ordinary
        // wheel, here turned away from the user.
        QWheelEvent wheel(QPointF(300, 100), m_view->viewport()->mapToGlobal(QPointF(300, 100)), {},
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        const double before = viewport().zoom();
        QApplication::sendEvent(m_view->viewport(), &wheel);
        QVERIFY(viewport().zoom() > before);
        child<QAction>(*m_window, "Ajuster1")->trigger();
        QVERIFY(viewport().fitted());
    }

    void onePageChosenSharesTheHeight()
    {
        auto* choice = child<QComboBox>(*m_window, "PageChoice");
        // One entry for all pages, at index 0, and one for each of the 16 pages.
        QCOMPARE(choice->count(), 17);
        // Looked up by the page number kept as the entry's data, as index and page number differ.
        choice->setCurrentIndex(choice->findData(3));
        QCOMPARE(viewport().diagram().pages, std::vector<int>{3});
        // The one page now takes up the height that 16 shared, yet must not grow past it, so there
        // is nothing to scroll down to.
        QVERIFY(viewport().stretch() > 2);
        QCOMPARE(viewport().maxScrollY(), 0);
        choice->setCurrentIndex(0);
        QCOMPARE(viewport().diagram().pages.size(), 16u);
    }

    // A plain click sets cursor A and Shift+click cursor B; the line of text grows with them. From
    // step 10 to 35 is 25 steps: 25 µs at the step time the window starts with, and 25 x 2.5 =
    // 62.5 ms once 2,5 ms is entered.
    void cursorsTellTheirStepsAndTheDistance()
    {
        m_window->rules().choosePage(2);
        const auto click = [&](int step, Qt::KeyboardModifiers modifiers) {
            const QPointF at = pointOf(2, step, Diagram::laneTop(0, 4));
            QTest::mouseClick(m_view->viewport(), Qt::LeftButton, modifiers,
                              QPoint(int(at.x() + 1), int(at.y())));
        };
        auto* cursors = child<ElidedLabel>(*m_window, "Cursors");
        QCOMPARE(cursors->fullText(), QStringLiteral("Clic : curseur A, Maj+clic : curseur B"));
        click(10, Qt::NoModifier);
        QCOMPARE(cursors->fullText(), QStringLiteral("A : pas 10"));
        click(35, Qt::ShiftModifier);
        QCOMPARE(cursors->fullText(),
                 QStringLiteral("A : pas 10, B : pas 35, écart 25 pas = 25 µs"));
        child<QLineEdit>(*m_window, "StepTime")->setText(QStringLiteral("2,5 ms"));
        QCOMPARE(cursors->fullText(),
                 QStringLiteral("A : pas 10, B : pas 35, écart 25 pas = 62,5 ms"));
        // With no step time there is nothing to multiply by, so the distance is told in steps
        // alone and the cursors stay.
        child<QLineEdit>(*m_window, "StepTime")->clear();
        QCOMPARE(cursors->fullText(), QStringLiteral("A : pas 10, B : pas 35, écart 25 pas"));

        // Ctrl+arrows: the edges of the lane last under the pointer.
        const QPointF d0 = pointOf(2, 3, Diagram::laneTop(0, 0) + 2);
        // The pointer has to be over d0 before the keys are pressed, since they search the lane it
        // was last on; hence the wait for a hovered step.
        QTest::mouseMove(m_view->viewport(), QPoint(int(d0.x() + 1), int(d0.y())));
        QTRY_VERIFY(m_window->rules().hovered().has_value());
        // d0 is 1 for steps 0 to 9 and 0 from then on, also in the 0x82 at step 20, so step 10 is
        // its only edge; being high from the start counts as none. The click already put A at 10,
        // and neither key may move it.
        QTest::keyClick(m_window.get(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(m_window->rules().cursors().first, std::optional(10)); // d0 falls at 10
        QTest::keyClick(m_window.get(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(m_window->rules().cursors().first, std::optional(10)); // nothing before it
    }

    // Long findings never widen the window, and it can be made small.
    void theWindowKeepsItsSizeWhateverItShows()
    {
        SheetFindings findings;
        const std::string longText(3000, 'x');
        // Steps go up to 19 x 12 = 228, inside the 256, and pages wrap round after 15, so every
        // finding has a real cell to point at.
        for (int i = 0; i < 20; ++i)
            findings.listed.push_back({i + 2, 3, i + 2, i % 16, i * 12, "out-of-range",
                                       "Valeur hors limites " + longText});
        // The total is a field of its own beside the list and must be set along with it.
        findings.total = findings.listed.size();
        m_window->showConversion(knownOutcome(), findings);
        // Layout changes arrive as posted events; they are handled first, or a window about to
        // grow would still be measured at its old size.
        QApplication::processEvents();
        const QSize size = m_window->size();
        auto* list = child<QTreeView>(*m_window, "FindingList");
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            // The long message can reach the details line in two ways, by choosing the finding and
            // by pointing at its step. Both are tried, with the size checked after each pair.
            list->setCurrentIndex(list->model()->index(i, 0));
            const QPointF at = pointOf(i % 16, i * 12, Diagram::laneTop(0, 2));
            QTest::mouseMove(m_view->viewport(), QPoint(int(at.x() + 1), int(at.y())));
            QApplication::processEvents();
            QCOMPARE(m_window->size(), size);
        }
        // The hint bounds how small the window can be made, so a label that asked for room for
        // 3000 letters would show up here.
        QVERIFY(m_window->minimumSizeHint().width() < 480);
        QVERIFY(m_window->minimumSizeHint().height() < 400);
        m_window->resize(420, 320);
        QApplication::processEvents();
        QCOMPARE(m_window->size(), QSize(420, 320));
        // At its least size the diagram is still shown, beside a list that shrank too.
        m_window->resize(m_window->minimumSizeHint());
        QApplication::processEvents();
        QVERIFY(m_view->isVisible());
        QVERIFY(m_view->height() >= m_view->minimumHeight());
        QVERIFY(m_view->viewport()->height() > 0);
    }

    void findingsListedAndChosenFindingShownUntilTheNextConversion()
    {
        SheetFindings findings;
        // The first finding is about the header and has no cell, so its page and step are -1. The
        // second belongs to page 9, step 38.
        findings.listed = {{2, 1, 2, -1, -1, "header-looks-like-data", "En-tête ?"},
                           {40, 7, 40, 9, 38, "out-of-range", "Valeur 300 hors limites"}};
        findings.total = 2;
        m_window->showConversion(knownOutcome(), findings);
        auto* list = child<QTreeView>(*m_window, "FindingList");
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ligne"));
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Colonne"));
        QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Message"));
        const QAbstractItemModel* rows = list->model();
        QCOMPARE(rows->index(1, 0).data().toString(), QStringLiteral("40"));
        QCOMPARE(rows->index(1, 1).data().toString(), QStringLiteral("7"));
        QCOMPARE(rows->index(1, 2).data().toString(), QStringLiteral("Valeur 300 hors limites"));
        QCOMPARE(child<ElidedLabel>(*m_window, "FindingsTitle")->fullText(),
                 QStringLiteral("2 avertissements dans la feuille"));

        // One page shown: choosing a finding on another page shows that page.
        auto* choice = child<QComboBox>(*m_window, "PageChoice");
        // Shows page 4 alone, so that the finding's cell is out of sight and choosing it has to
        // change the page.
        choice->setCurrentIndex(choice->findData(4));
        list->setCurrentIndex(list->model()->index(1, 0));
        QCOMPARE(choice->currentData().toInt(), 9);
        QCOMPARE(viewport().markedCell(), (Cell{9, 38}));
        // Having the right page is not enough: the marked step itself must lie within the visible
        // part. pointOf() may be asked about page 9 only because it is now shown.
        const QPointF at = pointOf(9, 38, Diagram::laneTop(0, 0));
        QVERIFY(m_view->viewport()->rect().contains(at.toPoint()));
        // The expected line is the step's usual description followed by a dash and the finding's
        // message.
        const QString details =
            QString::fromStdString(describeStep(stepDetails(knownOutcome().dataprog, 9, 38)));
        auto* detailsLine = child<ElidedLabel>(*m_window, "StepDetails");
        QCOMPARE(detailsLine->fullText(), details + QStringLiteral(" — Valeur 300 hors limites"));

        // Hovering a marked step tells what the sheet's findings say of it.
        QTest::mouseMove(m_view->viewport(), QPoint(int(at.x() + 1), int(at.y() + 2)));
        QTRY_VERIFY(detailsLine->fullText().endsWith(QStringLiteral(" — Valeur 300 hors limites")));
        // Step 36 has no finding, though it is only two steps away, so its description must come
        // without the message.
        const QPointF plain = pointOf(9, 36, Diagram::laneTop(0, 0));
        QTest::mouseMove(m_view->viewport(), QPoint(int(plain.x() + 1), int(plain.y() + 2)));
        QTRY_COMPARE(detailsLine->fullText(), QString::fromStdString(describeStep(
                                                  stepDetails(knownOutcome().dataprog, 9, 36))));

        // The next sheet's conversion: its findings, and no frame left from these.
        m_window->showConversion(knownOutcome(), SheetFindings{});
        // The mark at page 9, step 38 belonged to the earlier sheet and must go together with its
        // rows in the list.
        QCOMPARE(viewport().markedCell(), std::nullopt);
        QCOMPARE(list->model()->rowCount(), 0);
    }

private:
    // The diagram's own reckoning of zoom and scroll, not to be confused with m_view->viewport(),
    // the widget that is painted and receives the mouse.
    const DiagramViewport& viewport() { return m_window->rules().viewport(); }
    // Turns a step and a height, measured from the page's top, into a point of the view. The page
    // must be among those shown: pageTop() then has a value, which is used here without a check.
    QPointF pointOf(int page, int step, double y)
    {
        return {viewport().stepViewX(step),
                viewport().toViewY(*viewport().diagram().pageTop(page) + y)};
    }
    /// Zooms with the keys from fitted until within a step of @p zoom.
    void zoomTo(double zoom)
    {
        // Starts from the fitted zoom, so the result does not depend on what was pressed before.
        ChronogrammeRules& rules = m_window->rules();
        rules.press(DiagramKey::Fit);
        // Looks one step ahead and so stops at or below the wanted zoom. The loop after it handles
        // a fitted zoom that is already too large. Both also stop at the viewport's limits, where
        // further presses could not bring the zoom closer and the loop would never end.
        while (rules.viewport().zoom() * DiagramViewport::kZoomStep <= zoom &&
               rules.viewport().zoom() < DiagramViewport::kMaxZoom)
            rules.press(DiagramKey::ZoomIn);
        while (rules.viewport().zoom() > zoom &&
               rules.viewport().zoom() > DiagramViewport::kMinZoom)
            rules.press(DiagramKey::ZoomOut);
    }

    std::unique_ptr<TChronogramme> m_window;
    DiagramView* m_view = nullptr;
};

/// The main window's side: the menu item and the findings notice.
class ChronogrammeMenuTest : public QObject, protected AppFixture {
    Q_OBJECT

private slots:
    // A failed check in init() keeps the test itself from running, so the tests can rely on m_form
    // and m_folder.
    void init() { QVERIFY(showMainWindow()); }
    void cleanup() { tearDown(); }

    void offeredOnceAConversionHasEndedAndFollowsTheNext()
    {
        auto* item = child<QAction>(*m_form, "Chronogramme1");
        QVERIFY(!item->isEnabled());
        convert("a.txt", sheetText(3));
        QVERIFY(item->isEnabled());
        QVERIFY(noticePanel()->text().isEmpty()); // no findings: the status bar as before

        item->trigger();
        // Kept across the second conversion: the same open window must follow it without the menu
        // item being used again.
        TChronogramme* window = m_form->chronogramme();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Chronogramme"));
        QCOMPARE(child<ElidedLabel>(*window, "ImageName")->fullText(), nativePath("a.BIN"));
        QCOMPARE(child<QTreeView>(*window, "FindingList")->model()->rowCount(), 0);

        // sheetText(1) gives step 0 the value 0 on page 0, since (0 x 7 + 0 x 13) % 128 is 0. The
        // added line is step 1 and holds 1, 2 and 3 on the first three pages.
        QByteArray second = sheetText(1);
        second += "1\t2\t3\r\n";
        convert("b.txt", second);
        QCOMPARE(child<ElidedLabel>(*window, "ImageName")->fullText(), nativePath("b.BIN"));
        // Its step 1 holds 1 on page 0: d0 rises there and falls after.
        const std::vector<DiagramEdge>& edges = window->rules().viewport().diagram().edges;
        // An edge names its page, lane and step, and whether it rises. Page 0 goes 0, 1, 0 over
        // steps 0 to 2, so d0 rises at 1 and falls at 2.
        QVERIFY(std::find(edges.begin(), edges.end(), DiagramEdge{0, 0, 1, true}) != edges.end());
        QVERIFY(std::find(edges.begin(), edges.end(), DiagramEdge{0, 0, 2, false}) != edges.end());
    }

    void findingsAreNoticedAndListedInOneClick()
    {
        // 200 is above the highest value, 127, and abc is no number, which makes two findings at
        // the least.
        const QByteArray sheet = "Pas\tP0\tP1\r\n200\t5\r\nabc\t*7\r\n";
        convert("bad.txt", sheet);
        // The expected findings come from the same check run on the same file, so the test need
        // not fix their number or wording.
        const std::optional<SheetFindings> expected =
            findSheetFindings(path("bad.txt").toStdString());
        QVERIFY(expected && expected->total >= 2);

        QLabel* notice = noticePanel();
        QVERIFY(notice->text().contains(
            QStringLiteral("%1 avertissements dans la feuille").arg(expected->total)));
        // The notice alone must not open the window; only following its link does.
        QVERIFY(m_form->chronogramme() == nullptr);
        // Sent by hand in place of a click on the link, whose place within the label the test then
        // need not know.
        emit notice->linkActivated(QStringLiteral("#findings"));

        TChronogramme* window = m_form->chronogramme();
        QVERIFY(window != nullptr && window->isVisible());
        auto* list = child<QTreeView>(*window, "FindingList");
        QCOMPARE(list->model()->rowCount(), int(expected->listed.size()));
        QCOMPARE(list->currentIndex().row(), 0);
        const Finding& first = expected->listed.front();
        QCOMPARE(list->model()->index(0, 0).data().toString(), QString::number(first.line));
        QCOMPARE(list->model()->index(0, 2).data().toString(),
                 QString::fromStdString(first.message));

        // The console caps its list; the window lists and marks every finding.
        QByteArray many = "Pas\tP0\r\n";
        // 40 lines of ten fields that are not numbers give 40 x 10 = 400 findings. The window
        // stayed open, so its list must change by itself.
        for (int line = 0; line < 40; ++line)
            many += "x\tx\tx\tx\tx\tx\tx\tx\tx\tx\r\n";
        convert("many.txt", many);
        QCOMPARE(list->model()->rowCount(), 400);
        QCOMPARE(child<ElidedLabel>(*window, "FindingsTitle")->fullText(),
                 QStringLiteral("400 avertissements dans la feuille"));

        // A later sheet without findings clears the notice.
        convert("good.txt", sheetText(2));
        QVERIFY(noticePanel()->text().isEmpty());
        QCOMPARE(list->model()->rowCount(), 0);
    }

    // "Enregistrer le chronogramme…" writes what vellaro-convert --vcd / --svg write.
    void savedFilesAreTheConvertersBytes()
    {
        // The sheet has findings on purpose, so both programs must also agree on how faulty fields
        // end up in the saved files.
        const QByteArray sheet = "Pas\tP0\tP1\r\n200\t5\r\nabc\t*7\r\n1\t2\r\n*\t3\r\n";
        convert("seq.txt", sheet);
        child<QAction>(*m_form, "Chronogramme1")->trigger();
        TChronogramme* window = m_form->chronogramme();
        QVERIFY(window != nullptr);
        // Must equal the --step-time passed to the converter below, or the two files would not be
        // made from the same input.
        child<QLineEdit>(*window, "StepTime")->setText(QStringLiteral("250 ns"));
        for (const auto& [name, kind] : {std::pair{"saved.vcd", ChronogrammeFile::Vcd},
                                         std::pair{"saved.svg", ChronogrammeFile::Svg}}) {
            const QString target = path(QString::fromLatin1(name));
            // The answer replaces the save dialog. It copies target and kind, as it is kept beyond
            // this statement; kind is given a new name of its own because a lambda could not
            // capture a structured binding before C++20.
            window->setSaveAnswer([target, kind = kind] { return std::pair{target, kind}; });
            child<QAction>(*window, "EnregistrerChronogramme1")->trigger();
        }

        // The converter works in a folder of its own, so its output cannot replace what the window
        // saved. The copy is still called seq.txt, and its results are read as seq.vcd and
        // seq.svg.
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("seq.txt"));
        writeFile(copy, sheet);
        QProcess converter;
        converter.setWorkingDirectory(elsewhere.path());
        converter.start(QStringLiteral(VELLARO_CONVERT),
                        {QStringLiteral("--vcd"), QStringLiteral("--step-time"),
                         QStringLiteral("250ns"), QStringLiteral("--svg"), copy});
        // Also false when the converter could not be started, so that case fails here.
        QVERIFY(converter.waitForFinished(20000));
        QCOMPARE(readFile(path(QStringLiteral("saved.vcd"))),
                 readFile(elsewhere.filePath(QStringLiteral("seq.vcd"))));
        QCOMPARE(readFile(path(QStringLiteral("saved.svg"))),
                 readFile(elsewhere.filePath(QStringLiteral("seq.svg"))));

        // Never over the sheet it was made from: refused, the sheet as it was.
        QString told;
        setBoxAnswer([&told](QMessageBox& box) { told = box.text(); });
        window->setSaveAnswer([this] { return std::pair{path("seq.txt"), ChronogrammeFile::Svg}; });
        child<QAction>(*window, "EnregistrerChronogramme1")->trigger();
        // The answer refers to the local variable told, so it is taken back before a failing check
        // can leave the function.
        setBoxAnswer({});
        QVERIFY(told.startsWith(QStringLiteral("Impossible d'écrire le fichier ")));
        QCOMPARE(readFile(path(QStringLiteral("seq.txt"))), sheet);
    }

private:
    // Within this class it hides the shared readFile(), and it lets a missing file be told from an
    // empty one.
    static QByteArray readFile(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QString path(const QString& name) const { return m_folder->filePath(name); }
    // The window shows paths with the platform's own separators, so the expected texts need them
    // too.
    QString nativePath(const QString& name) const { return QDir::toNativeSeparators(path(name)); }
    QLabel* noticePanel() const { return child<QLabel>(*m_form, "StatusBar1Panel1"); }

    // Opens a sheet as a user would and returns once its conversion has ended. The dialog's answer
    // must be in place before the action is triggered. A check that fails in here ends only this
    // function, and the calling test goes on.
    void convert(const QString& name, const QByteArray& sheet)
    {
        writeFile(path(name), sheet);
        const QString file = path(name);
        // Stands in for the person at the dialog: it selects the file and accepts. The path is
        // copied, since the answer outlives this call.
        child<TOpenDialog>(*m_form, "OpenDialog1")->setAnswer([file](QFileDialog& shown) {
            shown.selectFile(file);
            return int(QDialog::Accepted);
        });
        child<QAction>(*m_form, "Ouvrir1")->trigger();
        const QString finished =
            QStringLiteral("Fin de la transformation du fichier:") + QDir::toNativeSeparators(file);
        // The conversion may still be running when trigger() returns, so this waits up to 10
        // seconds. The text names the file, which tells this ending from that of the conversion
        // before.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*m_form, "Label1")->text(), finished, 10000);
        // A disabled action ignores trigger(), so a convert() that followed too soon would do
        // nothing.
        QTRY_VERIFY(child<QAction>(*m_form, "Ouvrir1")->isEnabled());
    }
};

// Written out instead of using VELLARO_APP_TEST_MAIN, which runs a single test object. The set-up
// is the same, and both objects share one application.
int main(int argc, char** argv)
{
    vellaro::useFrenchLocale();
    vellaro::VellaroApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    vellaro::persistNothingOfQtsOwn();
    vellaro::installFrenchTranslations(application);
    ChronogrammeTest window;
    ChronogrammeMenuTest menu;
    // Unlike ||, | runs both sides whatever the first gives. The exit code is zero only when
    // neither object had a failure: 2 and 1 failures give 3.
    return QTest::qExec(&window, argc, argv) | QTest::qExec(&menu, argc, argv);
}
#include "ChronogrammeTest.moc"
