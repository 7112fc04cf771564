// SPDX-License-Identifier: MIT
#pragma once

#include "MainWindowView.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TForm1;
}
class QLabel;

namespace vellaro {

class MainWindowRules;
class QueuedDispatcher;
class TAPropos;
class TChronogramme;
class TEditeurMotifs;
class TImageList;
class TOpenDialog;

/// The main window: the widgets of Form1 over MainWindowRules, which decide
/// what they show; the job's notifications reach them as queued calls.
class TForm1 : public QMainWindow, private MainWindowView {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The box that "A Propos" shows; created at start-up, after this window.
    void setAboutBox(TAPropos* about) { m_about = about; }
    TAPropos* aboutBox() const { return m_about; }

    /// Showing the window for the first time runs FormShow before it appears.
    void setVisible(bool visible) override;

    /// Converts the sheet named on the command line, as "Ouvrir" would.
    void convertAtStart(const QString& sheetPath);

    /// The job's "set title" notification, as carried out on this thread.
    void applyTitle(const QString& text);

public slots:
    void Ouvrir1Click();
    void Quitter1Click();
    void APropos1Click();
    void Chronogramme1Click();
    void Editeur1Click();

    /// The Chronogramme window, once it has been opened.
    TChronogramme* chronogramme() const { return m_chronogramme; }
    /// The pattern editor, once it has been opened.
    TEditeurMotifs* editeurMotifs() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    /// A sheet dropped on the window is converted as if chosen with "Ouvrir".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showCaption(const std::string& text) override;
    void showStatus(const std::string& text) override;
    void showOpenEnabled(bool enabled) override;
    void showProgress(const ProgressState& progress) override;
    void showErrorBox(const std::string& message, const std::string& caption) override;
    void showStandardError(const std::string& text) override;
    std::optional<std::string> runOpenDialog() override;
    void offerInOpenDialog(const std::string& path) override;
    void runAboutBox() override;
    void closeWindow() override;
    void showChronogrammeEnabled(bool enabled) override;
    void showFindingsNotice(const std::string& text) override;
    void showConversionEnded(const ConversionOutcome& outcome,
                             const SheetFindings* findings) override;
    void createChronogramme() override;
    void openChronogramme(bool onFindings) override;
    void openPatternEditor(const std::optional<std::string>& sheetPath) override;
    bool patternEditorMayClose() override;
    void closePatternEditor() override;

    void buildToolBar();
    void buildStatusBar();
    void fitLabel();

    std::unique_ptr<Ui::TForm1> ui;
    TImageList* m_imageList = nullptr;
    TOpenDialog* m_openDialog = nullptr;
    TAPropos* m_about = nullptr;
    TChronogramme* m_chronogramme = nullptr;
    /// Gone once closed: the next opening starts again from the last sheet converted.
    QPointer<TEditeurMotifs> m_editeurMotifs;
    std::unique_ptr<QueuedDispatcher> m_dispatcher;
    std::unique_ptr<MainWindowRules> m_rules;
};

} // namespace vellaro
