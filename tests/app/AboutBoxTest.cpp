// SPDX-License-Identifier: MIT
// The About box: as designed, shown modally from both commands, hidden (never
// destroyed) by OK, the system menu's close and the close box.

#include "AppTestSupport.h"

#include "About.h"
#include "Unit1.h"

#include "FreshStore.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace vellaro;
using namespace vellaro::testing;

// Each test runs between a new settings store and its removal. The first two tests build a box
// without a parent and check it as built; the last gives a box to a main window, opens it through
// the window's own commands and leaves it by another way each round.
class AboutBoxTest : public QObject, protected AppFixture {
    Q_OBJECT

private slots:
    // Only the store and the last file path are set up here. m_form, m_folder and m_startDir stay
    // empty, which tearDown() allows for.
    void init() { startFresh(); }
    void cleanup() { tearDown(); }

    void asDesigned()
    {
        TAPropos about;
        QCOMPARE(about.objectName(), QStringLiteral("APropos"));
        QCOMPARE(about.windowTitle(), QStringLiteral("A Propos"));
        QCOMPARE(about.size(), QSize(258, 345));
        // Equal least and greatest sizes keep the box from being resized.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QCOMPARE(about.pos(), QPoint(435, 215));
        const Qt::WindowFlags flags = about.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        auto* title = child<QLabel>(about, "Label2");
        QCOMPARE(title->text(), QStringLiteral("Vellaro"));
        QCOMPARE(title->geometry(), QRect(40, 16, 165, 13));
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::black));

        auto* maker = child<QLabel>(about, "Label1");
        QCOMPARE(maker->geometry(), QRect(72, 280, 104, 13));
        QVERIFY(!maker->text().isEmpty());
        // 104 and 13 are the label's own width and height, so a wider or taller text would be cut
        // off.
        QVERIFY(maker->fontMetrics().horizontalAdvance(maker->text()) <= 104);
        QVERIFY(maker->fontMetrics().height() <= 13);

        auto* ok = child<QPushButton>(about, "OK");
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(ok->geometry(), QRect(88, 304, 75, 25));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The focus arrives with the window's events after show(), hence the retrying comparison.
        QTRY_COMPARE(about.focusWidget(), ok); // first in tab order
    }

    void pictureAtItsOwnSizeFromTheTopLeft()
    {
        // This image is the reference for the pixels below. Were the resource not found, it would
        // be null and the size check would stop the test here.
        const QImage jpeg(QStringLiteral(":/images/about.jpg"));
        QCOMPARE(jpeg.size(), QSize(226, 226));

        TAPropos about;
        auto* picture = child<QLabel>(about, "Image1");
        QCOMPARE(picture->geometry(), QRect(24, 40, 209, 225));
        QVERIFY(!picture->hasScaledContents());
        QCOMPARE(picture->pixmap().size(), QSize(226, 226));

        // Drawn unscaled from the corner: the shown pixels are the picture's own,
        // and its 17 rightmost columns and bottom row fall outside.
        const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Both sides take the same pixel format, so that pixel() values can be compared directly.
        const QImage source = jpeg.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(209, 225));
        // The four corners of the 209 by 225 area and a point near its middle: a shifted or scaled
        // picture would move the corners.
        for (const QPoint at :
             {QPoint(0, 0), QPoint(208, 0), QPoint(0, 224), QPoint(208, 224), QPoint(100, 117)})
            QCOMPARE(shown.pixel(at), source.pixel(at));
    }

    void shownModallyAndHiddenByEachWayOut()
    {
        TForm1 form;
        // The form owns the box. The QPointer turns null if the box is destroyed, which is how a
        // hidden box is told from a deleted one.
        QPointer<TAPropos> about = new TAPropos(&form);
        form.setAboutBox(about);
        form.show();

        // Paired by index with the commands: ToolButton7 then OK, APropos1 then close(),
        // ToolButton7 then Escape.
        const std::function<void(TAPropos&)> ways[] = {
            [](TAPropos& box) { child<QPushButton>(box, "OK")->click(); },
            [](TAPropos& box) { box.close(); }, // the close box and the system menu's close
            [](TAPropos& box) { QTest::keyClick(&box, Qt::Key_Escape); },
        };
        QObject* const commands[] = {child<QToolButton>(form, "ToolButton7"),
                                     child<QAction>(form, "APropos1"),
                                     child<QToolButton>(form, "ToolButton7")};
        for (int i = 0; i < 3; ++i) {
            bool wasModal = false;
            // Queued before the command is given, because a modal box holds the command until it
            // is closed; the timer fires inside the box's own event loop.
            QTimer::singleShot(0, &form, [&, i] {
                wasModal = QApplication::activeModalWidget() == about && about->isVisible();
                ways[i](*about);
            });
            if (auto* button = qobject_cast<QToolButton*>(commands[i]))
                button->click();
            else
                qobject_cast<QAction*>(commands[i])->trigger();
            QVERIFY(wasModal);
            QVERIFY(about); // the same box, kept for the next time
            QVERIFY(!about->isVisible());
            // OK does not count as accepting: round 0 must end Rejected just as the other two do.
            QCOMPARE(about->result(), int(QDialog::Rejected));
            QCOMPARE(form.aboutBox(), about.data());
        }
    }
};

VELLARO_APP_TEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
