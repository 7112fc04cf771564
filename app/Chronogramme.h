#pragma once

#include "Diagram.h"
#include "JobListener.h"
#include "SheetFindings.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QTreeWidget;

namespace vellaro {

class DiagramView;

/// The "Chronogramme" window: the timing diagram of the last image converted,
/// the hovered step's details and the sheet's findings. Not modal; it follows
/// each conversion it is handed.
class TChronogramme : public QWidget {
    Q_OBJECT
public:
    explicit TChronogramme(QWidget* parent = nullptr);

    /// Shows @p outcome's image; @p findings are the sheet's, when it could be read.
    void showConversion(const ConversionOutcome& outcome,
                        const std::optional<SheetFindings>& findings);
    /// Brings the findings' list forward with its first finding chosen.
    void focusFindings();

    DiagramView* diagramView() const { return m_view; }

private:
    void rebuildDiagram();
    void showHovered(std::optional<DiagramCell> cell);
    void showFinding(int index);
    /// The step's details, and what the findings say of it.
    QString stepText(int page, int step) const;

    std::optional<ConversionOutcome> m_outcome;
    SheetFindings m_findings;
    QLabel* m_imageName = nullptr;
    QComboBox* m_pageChoice = nullptr;
    DiagramView* m_view = nullptr;
    QLabel* m_stepDetails = nullptr;
    QLabel* m_findingsTitle = nullptr;
    QTreeWidget* m_findingList = nullptr;
};

} // namespace vellaro
