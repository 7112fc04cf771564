// SPDX-License-Identifier: MIT
#pragma once

#include "ChronogrammeRules.h"
#include "ChronogrammeView.h"
#include "JobListener.h"
#include "SheetFindings.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeView;

namespace vellaro {

class DiagramView;
class ElidedLabel;

/// The "Chronogramme" window: the timing diagram of the last image converted,
/// the hovered step's details, the cursors and the sheet's findings, wired to
/// ChronogrammeRules. Not modal; it follows each conversion it is handed.
class TChronogramme : public QWidget, private ChronogrammeView {
    Q_OBJECT
public:
    explicit TChronogramme(QWidget* parent = nullptr);

    /// Shows @p outcome's image; @p findings are the sheet's, when it could be read.
    void showConversion(const ConversionOutcome& outcome,
                        const std::optional<SheetFindings>& findings);
    /// Brings the findings' list forward with its first finding chosen.
    void focusFindings();
    /// Shows the window, beside its parent on the same screen the first time,
    /// and brings it forward.
    void open();

    DiagramView* diagramView() const { return m_view; }
    ChronogrammeRules& rules() { return m_rules; }

    /// Answers the save dialog in place of a person (for tests): the path and
    /// kind chosen, or nothing for a cancel. Empty: the dialog runs.
    using SaveAnswer = std::function<std::optional<std::pair<QString, ChronogrammeFile>>()>;
    void setSaveAnswer(SaveAnswer answer) { m_saveAnswer = std::move(answer); }
    /// "Enregistrer le chronogramme…".
    void saveChronogramme();

private:
    void showImageCaption(const std::string& text) override;
    void showFindings(const std::string& title, const std::vector<Finding>& listed) override;
    void showPageChoice(int page) override;
    void showStepDetails(const std::string& text) override;
    void showCursors(const std::string& text) override;
    void showDiagram() override;
    void showError(const std::string& message, const std::string& caption) override;

    void addDiagramShortcuts();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ChronogrammeRules m_rules{*this};
    ElidedLabel* m_imageName = nullptr;
    QComboBox* m_pageChoice = nullptr;
    QLineEdit* m_stepTime = nullptr;
    QCheckBox* m_rulerInTime = nullptr;
    DiagramView* m_view = nullptr;
    ElidedLabel* m_stepDetails = nullptr;
    ElidedLabel* m_cursors = nullptr;
    ElidedLabel* m_findingsTitle = nullptr;
    QTreeView* m_findingList = nullptr;
    SaveAnswer m_saveAnswer;
    bool m_placed = false;
};

} // namespace vellaro
