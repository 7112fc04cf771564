// The Chronogramme window on the offscreen platform: what it paints for a known
// image, the hovered step, zoom, the findings' list, and how the main window
// offers it and tells of a sheet's findings.

#include "AppTestSupport.h"

#include "Chronogramme.h"
#include "DiagramView.h"
#include "OpenDialog.h"
#include "Unit1.h"

#include "ImageBuilder.h"
#include "LastFilePath.h"
#include "SheetFindings.h"
#include "StepDetails.h"
#include "FreshStore.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

using namespace vellaro;
using namespace vellaro::testing;

namespace {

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
    for (int step = 0; step < 10; ++step)
        put(outcome.dataprog, 2, step, 0x01);
    put(outcome.dataprog, 2, 20, 0x82);
    return outcome;
}

bool isTraceColour(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60 || qRed(pixel) > qBlue(pixel) + 100;
}

} // namespace

class ChronogrammeTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<TChronogramme>();
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->showConversion(knownOutcome(), SheetFindings{});
        m_view = m_window->diagramView();
    }
    void cleanup() { m_window.reset(); }

    void windowIsTheChronogramme()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Chronogramme"));
        QVERIFY(m_window->isWindow());
        QCOMPARE(m_window->windowModality(), Qt::NonModal);
        QCOMPARE(m_view->diagram().pages.size(), 16u);
        QCOMPARE(child<QLabel>(*m_window, "ImageName")->text(), QStringLiteral("/tmp/known.BIN"));
    }

    // The traces are where the image's bits put them, at every zoom.
    void paintsTheImagesBits_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("zoomed out") << 0.5;
        QTest::newRow("as laid out") << 1.0;
        QTest::newRow("zoomed in") << 8.0;
    }
    void paintsTheImagesBits()
    {
        QFETCH(double, zoom);
        m_view->setZoom(zoom);
        m_view->showCell({2, 8}); // page 2 in view; the frame of step 8 clear of steps 5 and 12
        const QImage shot = m_view->viewport()->grab().toImage();
        const double stepWidth = diagram::kStepWidth * zoom;
        const auto traceAt = [&](int step, int lane, bool high) {
            const double low = Diagram::laneTop(0, lane) + diagram::kLaneHeight - 1.5;
            const QPointF at =
                m_view->viewportPoint(2, step, high ? low - diagram::kLevelHeight : low);
            // The pen is not antialiased: the line lies on one of the rows round its y.
            for (int dy = -1; dy <= 1; ++dy)
                if (isTraceColour(
                        shot.pixel(QPoint(int(at.x() + stepWidth / 2), int(at.y()) + dy))))
                    return true;
            return false;
        };
        QVERIFY(traceAt(5, 0, true)); // d0 high at step 5
        QVERIFY(!traceAt(5, 0, false));
        QVERIFY(traceAt(5, 3, false)); // d3 low
        QVERIFY(!traceAt(5, 3, true));
        QVERIFY(!traceAt(12, 0, true)); // d0 has fallen at step 10
        QVERIFY(traceAt(12, 0, false));
    }

    void heldStepIsShaded()
    {
        m_view->showCell({2, 20});
        const QImage shot = m_view->viewport()->grab().toImage();
        const auto background = [&](int step) {
            const QPointF at = m_view->viewportPoint(2, step, Diagram::laneTop(0, 4) + 2);
            return QColor(shot.pixel(QPoint(int(at.x() + 1), int(at.y()))));
        };
        QCOMPARE(background(30), QColor(Qt::white));
        const QColor held = background(20);
        QVERIFY(held != QColor(Qt::white));
        QVERIFY(held.red() > held.blue()); // the warm shade of a held step
    }

    void hoverShowsPageStepAddressByteAndBits()
    {
        m_view->showCell({2, 20});
        const QPointF at = m_view->viewportPoint(2, 20, Diagram::laneTop(0, 1) + 2);
        QTest::mouseMove(m_view->viewport(), QPoint(int(at.x() + 1), int(at.y())));
        QTRY_COMPARE(
            child<QLabel>(*m_window, "StepDetails")->text(),
            QString::fromStdString(describeStep(stepDetails(knownOutcome().dataprog, 2, 20))));
        QVERIFY(child<QLabel>(*m_window, "StepDetails")
                    ->text()
                    .endsWith(QStringLiteral("octet 130 (0x82), bits 1000 0010, maintien")));
    }

    void wheelAndKeysZoomAndScroll()
    {
        const double before = m_view->zoom();
        m_view->setFocus();
        QTest::keyClick(m_view, Qt::Key_Plus);
        QVERIFY(m_view->zoom() > before);
        QTest::keyClick(m_view, Qt::Key_Minus);
        QCOMPARE(m_view->zoom(), before);

        QWheelEvent wheel(QPointF(300, 100), m_view->viewport()->mapToGlobal(QPointF(300, 100)), {},
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(m_view->viewport(), &wheel);
        QVERIFY(m_view->zoom() > before);

        QScrollBar* down = m_view->verticalScrollBar();
        const int top = down->value();
        QTest::keyClick(m_view, Qt::Key_PageDown);
        QVERIFY(down->value() > top);
        QScrollBar* across = m_view->horizontalScrollBar();
        QTest::keyClick(m_view, Qt::Key_End);
        QCOMPARE(across->value(), across->maximum());
        QTest::keyClick(m_view, Qt::Key_Home);
        QCOMPARE(across->value(), 0);
    }

    void onePageChosen()
    {
        auto* choice = child<QComboBox>(*m_window, "PageChoice");
        QCOMPARE(choice->count(), 17);
        choice->setCurrentIndex(choice->findData(3));
        QCOMPARE(m_view->diagram().pages, std::vector<int>{3});
        choice->setCurrentIndex(0);
        QCOMPARE(m_view->diagram().pages.size(), 16u);
    }

    void findingsListedAndChosenFindingShown()
    {
        SheetFindings findings;
        findings.listed = {{2, 1, 2, -1, -1, "header-looks-like-data", "En-tête ?"},
                           {40, 7, 40, 9, 38, "out-of-range", "Valeur 300 hors limites"}};
        findings.total = 2;
        m_window->showConversion(knownOutcome(), findings);
        auto* list = child<QTreeWidget>(*m_window, "FindingList");
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Ligne"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Colonne"));
        QCOMPARE(list->headerItem()->text(2), QStringLiteral("Message"));
        const QTreeWidgetItem* second = list->topLevelItem(1);
        QCOMPARE(second->text(0), QStringLiteral("40"));
        QCOMPARE(second->text(1), QStringLiteral("7"));
        QCOMPARE(second->text(2), QStringLiteral("Valeur 300 hors limites"));
        QCOMPARE(child<QLabel>(*m_window, "FindingsTitle")->text(),
                 QStringLiteral("2 avertissements dans la feuille"));

        // One page shown: choosing a finding on another page shows that page.
        auto* choice = child<QComboBox>(*m_window, "PageChoice");
        choice->setCurrentIndex(choice->findData(4));
        list->setCurrentItem(list->topLevelItem(1));
        QCOMPARE(choice->currentData().toInt(), 9);
        QCOMPARE(m_view->markedCell(), (DiagramCell{9, 38}));
        const QPointF at = m_view->viewportPoint(9, 38, Diagram::laneTop(0, 0));
        QVERIFY(m_view->viewport()->rect().contains(at.toPoint()));
        const QString details =
            QString::fromStdString(describeStep(stepDetails(knownOutcome().dataprog, 9, 38)));
        QCOMPARE(child<QLabel>(*m_window, "StepDetails")->text(),
                 details + QStringLiteral(" — Valeur 300 hors limites"));

        // Hovering a marked step tells what the sheet's findings say of it.
        QTest::mouseMove(m_view->viewport(), QPoint(int(at.x() + 1), int(at.y() + 2)));
        QTRY_VERIFY(child<QLabel>(*m_window, "StepDetails")
                        ->text()
                        .endsWith(QStringLiteral(" — Valeur 300 hors limites")));
        const QPointF plain = m_view->viewportPoint(9, 36, Diagram::laneTop(0, 0));
        QTest::mouseMove(m_view->viewport(), QPoint(int(plain.x() + 1), int(plain.y() + 2)));
        QTRY_COMPARE(
            child<QLabel>(*m_window, "StepDetails")->text(),
            QString::fromStdString(describeStep(stepDetails(knownOutcome().dataprog, 9, 36))));
    }

private:
    std::unique_ptr<TChronogramme> m_window;
    DiagramView* m_view = nullptr;
};

/// The main window's side: the menu item and the findings notice.
class ChronogrammeMenuTest : public QObject, protected AppFixture {
    Q_OBJECT

private slots:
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
        TChronogramme* window = m_form->chronogramme();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Chronogramme"));
        QCOMPARE(child<QLabel>(*window, "ImageName")->text(), nativePath("a.BIN"));
        QCOMPARE(child<QTreeWidget>(*window, "FindingList")->topLevelItemCount(), 0);

        QByteArray second = sheetText(1);
        second += "1\t2\t3\r\n";
        convert("b.txt", second);
        QCOMPARE(child<QLabel>(*window, "ImageName")->text(), nativePath("b.BIN"));
        // Its step 1 holds 1 on page 0: d0 rises there and falls after.
        const std::vector<DiagramEdge>& edges = window->diagramView()->diagram().edges;
        QVERIFY(std::find(edges.begin(), edges.end(), DiagramEdge{0, 0, 1, true}) != edges.end());
        QVERIFY(std::find(edges.begin(), edges.end(), DiagramEdge{0, 0, 2, false}) != edges.end());
    }

    void findingsAreNoticedAndListedInOneClick()
    {
        const QByteArray sheet = "Pas\tP0\tP1\r\n200\t5\r\nabc\t*7\r\n";
        convert("bad.txt", sheet);
        const std::optional<SheetFindings> expected =
            findSheetFindings(path("bad.txt").toStdString());
        QVERIFY(expected && expected->total >= 2);

        QLabel* notice = noticePanel();
        QVERIFY(notice->text().contains(
            QStringLiteral("%1 avertissements dans la feuille").arg(expected->total)));
        QVERIFY(m_form->chronogramme() == nullptr);
        emit notice->linkActivated(QStringLiteral("#findings"));

        TChronogramme* window = m_form->chronogramme();
        QVERIFY(window != nullptr && window->isVisible());
        auto* list = child<QTreeWidget>(*window, "FindingList");
        QCOMPARE(list->topLevelItemCount(), int(expected->listed.size()));
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        const Finding& first = expected->listed.front();
        QCOMPARE(list->topLevelItem(0)->text(0), QString::number(first.line));
        QCOMPARE(list->topLevelItem(0)->text(2), QString::fromStdString(first.message));

        // A later sheet without findings clears the notice.
        convert("good.txt", sheetText(2));
        QVERIFY(noticePanel()->text().isEmpty());
        QCOMPARE(list->topLevelItemCount(), 0);
    }

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }
    QString nativePath(const QString& name) const { return QDir::toNativeSeparators(path(name)); }
    QLabel* noticePanel() const { return child<QLabel>(*m_form, "StatusBar1Panel1"); }

    void convert(const QString& name, const QByteArray& sheet)
    {
        writeFile(path(name), sheet);
        const QString file = path(name);
        child<TOpenDialog>(*m_form, "OpenDialog1")->setAnswer([file](QFileDialog& shown) {
            shown.selectFile(file);
            return int(QDialog::Accepted);
        });
        child<QAction>(*m_form, "Ouvrir1")->trigger();
        const QString finished =
            QStringLiteral("Fin de la transformation du fichier:") + QDir::toNativeSeparators(file);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*m_form, "Label1")->text(), finished, 10000);
        QTRY_VERIFY(child<QAction>(*m_form, "Ouvrir1")->isEnabled());
    }
};

int main(int argc, char** argv)
{
    vellaro::useFrenchLocale();
    vellaro::VellaroApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    vellaro::persistNothingOfQtsOwn();
    vellaro::installFrenchTranslations(application);
    ChronogrammeTest window;
    ChronogrammeMenuTest menu;
    return QTest::qExec(&window, argc, argv) | QTest::qExec(&menu, argc, argv);
}
#include "ChronogrammeTest.moc"
