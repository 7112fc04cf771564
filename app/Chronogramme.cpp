#include "Chronogramme.h"

#include "ChronogrammeTexts.h"
#include "DiagramView.h"
#include "FindingPlace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vellaro {

namespace {

constexpr int kAllPages = -1;
constexpr int kFindingRole = Qt::UserRole;

} // namespace

TChronogramme::TChronogramme(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Chronogramme"));
    setWindowTitle(QStringLiteral("Chronogramme"));
    resize(1000, 680);
    // A tool window beside the main one: Escape puts it away.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    m_imageName = new QLabel(this);
    m_imageName->setObjectName(QStringLiteral("ImageName"));
    m_imageName->setTextFormat(Qt::PlainText);
    m_pageChoice = new QComboBox(this);
    m_pageChoice->setObjectName(QStringLiteral("PageChoice"));
    m_pageChoice->addItem(QString::fromStdString(pageChoiceText(kAllPages)), kAllPages);
    for (int page = 0; page < kPages; ++page)
        m_pageChoice->addItem(QString::fromStdString(pageChoiceText(page)), page);
    auto* top = new QHBoxLayout;
    top->addWidget(m_imageName, 1);
    top->addWidget(m_pageChoice);

    m_view = new DiagramView(this);
    m_view->setObjectName(QStringLiteral("DiagramView1"));
    m_stepDetails = new QLabel(this);
    m_stepDetails->setObjectName(QStringLiteral("StepDetails"));
    m_stepDetails->setTextFormat(Qt::PlainText);
    m_stepDetails->setMinimumHeight(m_stepDetails->fontMetrics().height());

    auto* findings = new QWidget(this);
    m_findingsTitle = new QLabel(findings);
    m_findingsTitle->setObjectName(QStringLiteral("FindingsTitle"));
    m_findingList = new QTreeWidget(findings);
    m_findingList->setObjectName(QStringLiteral("FindingList"));
    m_findingList->setRootIsDecorated(false);
    m_findingList->setUniformRowHeights(true);
    m_findingList->setHeaderLabels(
        {QStringLiteral("Ligne"), QStringLiteral("Colonne"), QStringLiteral("Message")});
    m_findingList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_findingList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto* findingsLayout = new QVBoxLayout(findings);
    findingsLayout->setContentsMargins(0, 0, 0, 0);
    findingsLayout->addWidget(m_findingsTitle);
    findingsLayout->addWidget(m_findingList);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_view);
    split->addWidget(findings);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(m_stepDetails);

    connect(m_pageChoice, &QComboBox::currentIndexChanged, this, &TChronogramme::rebuildDiagram);
    connect(m_view, &DiagramView::cellHovered, this, &TChronogramme::showHovered);
    connect(m_findingList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item != nullptr)
            showFinding(item->data(0, kFindingRole).toInt());
    });
    connect(m_findingList, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showFinding(item->data(0, kFindingRole).toInt()); });
}

void TChronogramme::showConversion(const ConversionOutcome& outcome,
                                   const std::optional<SheetFindings>& findings)
{
    m_outcome = outcome;
    m_findings = findings.value_or(SheetFindings{});
    m_imageName->setText(QString::fromStdString(imageCaption(outcome)));

    m_findingList->clear();
    QList<QTreeWidgetItem*> rows;
    for (std::size_t i = 0; i < m_findings.listed.size(); ++i) {
        const Finding& finding = m_findings.listed[i];
        auto* row =
            new QTreeWidgetItem({QString::number(finding.line), QString::number(finding.column),
                                 QString::fromStdString(finding.message)});
        row->setData(0, kFindingRole, static_cast<int>(i));
        rows.append(row);
    }
    m_findingList->addTopLevelItems(rows);
    m_findingsTitle->setText(
        QString::fromStdString(findingsTitle(findings ? &*findings : nullptr)));
    rebuildDiagram();
}

void TChronogramme::focusFindings()
{
    if (m_findingList->topLevelItemCount() > 0 && m_findingList->currentItem() == nullptr)
        m_findingList->setCurrentItem(m_findingList->topLevelItem(0));
    m_findingList->setFocus();
}

void TChronogramme::rebuildDiagram()
{
    if (!m_outcome)
        return;
    DiagramOptions options;
    options.onlyPage = m_pageChoice->currentData().toInt();
    m_view->setDiagram(buildDiagram(m_outcome->dataprog, &m_findings, options));
    m_stepDetails->clear();
}

QString TChronogramme::stepText(int page, int step) const
{
    return QString::fromStdString(vellaro::stepText(m_outcome->dataprog, m_findings, page, step));
}

void TChronogramme::showHovered(std::optional<DiagramCell> cell)
{
    if (!cell || !m_outcome) {
        m_stepDetails->clear();
        m_view->viewport()->setToolTip({});
        return;
    }
    const QString text = stepText(cell->page, cell->step);
    m_stepDetails->setText(text);
    m_view->viewport()->setToolTip(text);
}

void TChronogramme::showFinding(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_findings.listed.size())
        return;
    const std::optional<FindingPlace> place = findingPlace(
        m_findings.listed[static_cast<std::size_t>(index)], m_pageChoice->currentData().toInt());
    if (!place)
        return; // the header or the file as a whole: no step to show
    if (place->pageChoice != m_pageChoice->currentData().toInt())
        m_pageChoice->setCurrentIndex(m_pageChoice->findData(place->pageChoice));
    m_view->showCell(place->cell);
    if (m_outcome)
        m_stepDetails->setText(stepText(place->cell.page, place->cell.step));
}

} // namespace vellaro
