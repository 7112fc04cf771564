// SPDX-License-Identifier: MIT
#pragma once

#include "Diagram.h"
#include "PatternEditorRules.h"
#include "PatternEditorView.h"
#include "SheetFindings.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QDialog;
class QSplitter;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QTreeView;

namespace vellaro {

class ElidedLabel;
class PatternDiagramDriver;
class PatternDiagramView;
class PatternGridModel;

/// The "Éditeur de motifs": the pattern drawn as the Chronogramme draws an
/// image, the grid of numbers beside it, its Feuille and Édition menus, over
/// PatternEditorRules. Not modal; it converts through the main window's job.
class TEditeurMotifs : public QMainWindow, private PatternEditorView {
    Q_OBJECT
public:
    TEditeurMotifs(QWidget* parent, PatternEditorHost& host);
    ~TEditeurMotifs() override;

    /// Opens @p sheetPath, or a new pattern.
    void start(const std::optional<std::string>& sheetPath);
    /// Asks about unsaved changes; true when the window may go.
    bool mayClose();
    /// Closes without a question: the user answered it for the whole quit.
    void closeUnasked();
    void conversionStateChanged();

    PatternEditorRules& rules() { return *m_rules; }
    PatternDiagramView* diagramView() const { return m_diagram; }
    QTableView* grid() const { return m_grid; }

    /// Answers every dialog of the editor (file dialogs, the save question, the
    /// operations' dialogs) in place of a person, for tests: it gets the dialog
    /// fully set up and returns its result. Empty: dialogs run.
    using DialogAnswer = std::function<int(QDialog& dialog)>;
    static void setDialogAnswer(DialogAnswer answer);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCaption(const std::string& text) override;
    void showPattern(const Pattern& pattern, const PatternCursor& cursor,
                     const std::optional<CellRange>& selection) override;
    void showFindings(const std::vector<Finding>& findings) override;
    void showStatus(const PatternStatus& status) override;
    void showNote(const std::string& text) override;
    void showCommandEnabled(PatternCommand command, bool enabled) override;
    SaveAnswer askSaveChanges(const std::string& question) override;
    void showError(const std::string& message) override;
    std::optional<std::string> runOpenDialog() override;
    std::optional<std::string> runSaveDialog(const std::string& suggestedPath) override;
    std::optional<std::string> runCaptureOpenDialog() override;
    bool
    runOperationForm(const OperationForm& form, std::vector<std::string>& values,
                     const std::function<void(const std::vector<std::string>&)>& changed) override;
    std::optional<std::string> runRecipeDialog(bool save,
                                               const std::string& suggestedPath) override;
    bool runCaptureDialog(CaptureForm& form) override;
    WorkEnd runWithProgress(const std::string& text, const BackgroundWork::Body& body) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override;
    void closeWindow() override;
    void openUserGuide() override;

    void buildMenus();
    void fitDiagram() override;
    void showShortcuts(const std::string& list) override;
    void showContextMenu(QWidget& area, const QPoint& at);
    struct Layout;
    static Layout& keptLayout();
    void keepLayout();
    void restoreLayout();
    void addMenuItems(QMenu& shown, const PatternMenu& menu);
    int runDialog(QDialog& dialog);

    std::unique_ptr<PatternEditorRules> m_rules;
    std::map<PatternCommand, QAction*> m_actions;
    QLabel* m_note = nullptr;
    PatternDiagramView* m_diagram = nullptr;
    QTableView* m_grid = nullptr;
    PatternGridModel* m_gridModel = nullptr;
    QTreeView* m_findingList = nullptr;
    ElidedLabel* m_pointerStatus = nullptr;
    QLabel* m_selectionStatus = nullptr;
    ElidedLabel* m_resultStatus = nullptr;
    std::unique_ptr<PatternDiagramDriver> m_driver;
    QComboBox* m_pageChoice = nullptr;
    QLineEdit* m_stepTime = nullptr;
    QSplitter* m_sidesSplit = nullptr;
    QSplitter* m_findingsSplit = nullptr;
    bool m_closeAnswered = false;
};

} // namespace vellaro
