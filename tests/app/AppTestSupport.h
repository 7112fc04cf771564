// SPDX-License-Identifier: MIT
#pragma once
// Shared by the window's tests: a start-up like the real one, error boxes
// recorded in place of a person, sheets written to a folder, widgets by name.

#include "Application.h"
#include "FreshStore.h"
#include "Unit1.h"

#include <QAction>
#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace vellaro::testing {

/// An error box as it would have been shown.
struct ShownBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
};

/// While it lives, every error box is recorded and answered OK at once.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const QList<ShownBox>& boxes() const { return m_boxes; }

private:
    QList<ShownBox> m_boxes;
};

/// What every test of the window starts from and leaves behind; a test class
/// derives from it beside QObject and calls it from init() and cleanup().
class AppFixture {
protected:
    /// A fresh settings store and no last file.
    void startFresh();
    /// startFresh(), an empty scratch folder and the main window shown; false
    /// when the folder or the window could not be had.
    bool showMainWindow();
    /// Closes the window, makes the first current folder current again (the
    /// open dialog makes the sheet's folder current), removes the folder and
    /// the store.
    void tearDown();

    std::unique_ptr<settings::testing::FreshStore> m_store;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TForm1> m_form;
    QString m_startDir;
};

/// A sheet without findings: a header line, then @p rows data lines of 16
/// fields from 0 to 127, CR LF ended.
QByteArray sheetText(int rows);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

/// Checks "Aide › Guide de l'utilisateur" of a window: @p action, named
/// GuideUtilisateur1, under "&Aide"; without the guide beside the program it
/// says so in an error box, and with it there the desktop is asked to open it.
void checkUserGuideAction(QAction& action);

/// The child of @p root named @p name; fails the test when there is none.
template <class T> T* child(const QObject& root, const char* name)
{
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

} // namespace vellaro::testing

// The application as start-up builds it (exceptions shown, Qt's texts and
// locale in French, nothing of Qt's own persisted), then the test object.
#define VELLARO_APP_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        vellaro::useFrenchLocale();                                                                \
        vellaro::VellaroApplication application(argc, argv);                                       \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        vellaro::persistNothingOfQtsOwn();                                                         \
        vellaro::installFrenchTranslations(application);                                           \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
