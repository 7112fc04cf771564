// SPDX-License-Identifier: MIT
// The last-file setting as the window meets it: loaded at show, saved at
// close, and each of the store's failures as the user sees it.

#include "AppTestSupport.h"

#include "Unit1.h"

#include "Configuration.h"
#include "LastFilePath.h"
#include "FreshStore.h"

#include <memory>
#include <vector>

using namespace vellaro;
using namespace vellaro::testing;
using settings::testing::ValueType;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The path sits at the front of a zero-filled buffer, so the bytes after it act as its terminator:
// block("/a", 8) is two path bytes and six zeros. The path must not be longer than size, since the
// copy has no bound of its own.
Bytes block(const std::string& path, std::size_t size = LastFilePathBlock::kSize)
{
    Bytes bytes(size, 0);
    std::copy(path.begin(), path.end(), bytes.begin());
    return bytes;
}

// Both texts are compared in full with what the user sees, accents included, so a change of
// wording in the application must be matched here.
const QString kWrongType = QString::fromUtf8("Type de données incorrect pour 'Configuration'");
const QString kNotWritten =
    QString::fromUtf8("Erreur à la définition des données pour 'Configuration'");

} // namespace

// QTest stores column values in QVariant, so both types must be known to the metatype system
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(ValueType)
Q_DECLARE_METATYPE(Bytes)

class SettingsWindowTest : public QObject, protected AppFixture {
    Q_OBJECT

private slots:
    // Qt Test runs this pair around each data row as well as each plain test, so no row sees a
    // value stored by another.
    void init() { startFresh(); }
    void cleanup() { tearDown(); }

    void storedValueAtShow_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<ValueType>("type");
        QTest::addColumn<Bytes>("data");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("path");

        // The caption shows how far loading got: it becomes "Vellaro ", trailing space included,
        // when the value is accepted or absent, and stays "Form1" when it is refused.
        const QString ready = QStringLiteral("Vellaro ");
        const QString design = QStringLiteral("Form1");
        QTest::newRow("first run: no key")
            << false << ValueType::Binary << Bytes{} << "" << ready << "";
        QTest::newRow("binary, 260 bytes")
            << true << ValueType::Binary << block("/mes/seq.txt") << "" << ready << "/mes/seq.txt";
        // A short value raises no box, but its path is dropped even though the text would fit in
        // the 100 bytes.
        QTest::newRow("binary, 100 bytes: path cleared")
            << true << ValueType::Binary << block("/mes/seq.txt", 100) << "" << ready << "";
        QTest::newRow("other type read as binary")
            << true << ValueType::MultiString << block("/mes/seq.txt") << "" << ready
            << "/mes/seq.txt";
        // Eight bytes are well within the size limit, so it is the type that gets this value
        // refused.
        QTest::newRow("string") << true << ValueType::String << block("/a", 8) << kWrongType
                                << design << "";
        QTest::newRow("expandable string")
            << true << ValueType::ExpandString << block("/a", 8) << kWrongType << design << "";
        QTest::newRow("number") << true << ValueType::Dword << Bytes{1, 0, 0, 0} << kWrongType
                                << design << "";
        // One byte over the full block is refused with the wrong-type text, although the type is
        // Binary.
        QTest::newRow("binary, 261 bytes")
            << true << ValueType::Binary << block("/mes/seq.txt", 261) << kWrongType << design
            << "";
    }
    void storedValueAtShow()
    {
        QFETCH(bool, stored);
        QFETCH(ValueType, type);
        QFETCH(Bytes, data);
        QFETCH(QString, box);
        QFETCH(QString, caption);
        QFETCH(QString, path);
        if (type != ValueType::Binary && !settings::testing::FreshStore::keepsTypes())
            QSKIP("a file holds bytes alone, without a type");
        if (stored)
            QVERIFY(m_store->putValue(type, data));

        // The recorder has to exist before show(), because a load failure raises its box during
        // that call.
        BoxRecorder boxes;
        TForm1 form;
        form.show();
        QCOMPARE(form.windowTitle(), caption);
        // A new LastFilePath sees what the form loaded, so the path is state shared between
        // instances.
        QCOMPARE(QString::fromStdString(LastFilePath().path()), path);
        if (box.isEmpty()) {
            QVERIFY(boxes.boxes().isEmpty());
        } else {
            // QCOMPARE leaves the function on a mismatch, so the indexing below is not reached
            // with an empty list.
            QCOMPARE(boxes.boxes().size(), 1);
            QCOMPARE(boxes.boxes()[0].text, box);
            QCOMPARE(boxes.boxes()[0].caption, applicationTitle());
            QCOMPARE(boxes.boxes()[0].icon, QMessageBox::Critical);
        }
    }

    void closeSavesTheWholeBlock()
    {
        // A longer path, then a shorter one: the tail of the first stays behind.
        QVERIFY(m_store->putValue(ValueType::Binary, block("/un/long/chemin/feuille.txt")));
        TForm1 form;
        form.show();
        // Recorded after show(), because showing the form loads the stored path.
        LastFilePath().record("/x.txt");
        QVERIFY(form.close());

        const auto saved = m_store->value();
        QVERIFY(saved);
        QCOMPARE(saved->type, ValueType::Binary);
        // "/x.txt" covers bytes 0 to 5 and its terminator byte 6; from byte 7 on,
        // "g/chemin/feuille.txt" from the older path is still expected.
        Bytes expected = block("/un/long/chemin/feuille.txt");
        const std::string shorter = "/x.txt";
        std::copy(shorter.begin(), shorter.end(), expected.begin());
        expected[shorter.size()] = 0;
        QCOMPARE(saved->data, expected);
    }

    void shortValueIsSavedWhole()
    {
        QVERIFY(m_store->putValue(ValueType::Binary, block("/mes/seq.txt", 100)));
        TForm1 form;
        form.show();
        QVERIFY(form.close());
        const auto saved = m_store->value();
        QVERIFY(saved);
        // Closing replaces the 100-byte value with a full-size block whose first byte is zero,
        // which is an empty path.
        QCOMPARE(saved->data.size(), LastFilePathBlock::kSize);
        QCOMPARE(saved->data[0], std::uint8_t(0));
    }

    void keyThatCannotBeCreatedSavesNothingSilently()
    {
        // A non-empty result is the reason the condition could not be set up here, and the test is
        // skipped with it.
        const std::string why = m_store->makeKeyUncreatable();
        if (!why.empty())
            QSKIP(why.c_str());
        BoxRecorder boxes;
        TForm1 form;
        form.show();
        LastFilePath().record("/x.txt");
        // The close is accepted and no box appears, so the recorded path is lost without notice.
        QVERIFY(form.close());
        QVERIFY(boxes.boxes().isEmpty());
        QVERIFY(!m_store->keyExists());
    }

    void unwritableValueIsReportedAndTheSecondCloseCloses()
    {
        const std::string why = m_store->makeValueUnwritable();
        if (!why.empty())
            QSKIP(why.c_str());
        BoxRecorder boxes;
        TForm1 form;
        form.show();

        // The failed save refuses the first close, leaving the window open with one box shown.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes()[0].text, kNotWritten);
        QCOMPARE(boxes.boxes()[0].caption, applicationTitle());

        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        // The recorder accumulates, so two boxes mean the second close reported the failure again
        // and still went through.
        QCOMPARE(boxes.boxes().size(), 2);
        QCOMPARE(boxes.boxes()[1].text, kNotWritten);
    }
};

VELLARO_APP_TEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
