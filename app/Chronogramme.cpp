// SPDX-License-Identifier: MIT
#include "Chronogramme.h"

#include "ChronogrammeTexts.h"
#include "DiagramView.h"
#include "ElidedLabel.h"
#include "ErrorBox.h"
#include "FindingListWidget.h"
#include "KeyBindings.h"
#include "StepTimeEdit.h"
#include "ToolWindowPlacement.h"
#include "UserGuideLauncher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace vellaro {

namespace {

} // namespace

// Builds the timing-diagram window and joins its widgets to m_rules, which decides what they show.
// Input goes one way: the toolbar, the shortcuts, the page choice, the step time field and the
// findings list all call m_rules. Results come back through the private ChronogrammeView
// overrides, which fill the labels, the list and the combo box or ask the diagram to repaint.
// Those overrides write to widgets made here, so the widgets have to exist before the rules are
// first set. Saving runs as a dialogue: the rules say whether they are ready and suggest a path,
// and the chosen path goes back to them.
TChronogramme::TChronogramme(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Chronogramme"));
    setWindowTitle(QString::fromUtf8(kChronogrammeTitle));
    resize(1000, 680);
    // A tool window beside the main one: Escape puts it away.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // close() only hides the window, as WA_DeleteOnClose is not set here, so open() can show the
    // same window again.
    connect(close, &QShortcut::activated, this, &QWidget::close);

    m_imageName = new ElidedLabel(this);
    m_imageName->setObjectName(QStringLiteral("ImageName"));
    m_pageChoice = new QComboBox(this);
    m_pageChoice->installEventFilter(this);
    m_pageChoice->setObjectName(QStringLiteral("PageChoice"));
    // Each entry carries its page as item data, because kAllPages takes index 0 and shifts the
    // others: page 0 sits at index 1. The connection below and showPageChoice() both go by the
    // data, not the index.
    m_pageChoice->addItem(QString::fromStdString(pageChoiceText(kAllPages)), kAllPages);
    for (int page = 0; page < kPages; ++page)
        m_pageChoice->addItem(QString::fromStdString(pageChoiceText(page)), page);

    // The tools fold into the bar's extension button when the window is narrow.
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ChronogrammeTools"));
    QAction* fit = tools->addAction(QString::fromUtf8(kFitText));
    fit->setObjectName(QStringLiteral("Ajuster1"));
    fit->setToolTip(QString::fromUtf8(kFitHint));
    tools->addSeparator();
    auto* stepTimeLabel = new QLabel(QString::fromUtf8(kStepTimeLabel), tools);
    m_stepTime = newStepTimeEdit(tools, QString::fromUtf8(ChronogrammeRules::kDefaultStepTime),
                                 [this](const std::string& text) {
                                     return m_rules.setStepTime(text);
                                 });
    m_stepTime->setObjectName(QStringLiteral("StepTime"));
    stepTimeLabel->setBuddy(m_stepTime);
    tools->addWidget(stepTimeLabel);
    tools->addWidget(m_stepTime);
    m_rulerInTime = new QCheckBox(QString::fromUtf8(kRulerInTimeText), tools);
    m_rulerInTime->setObjectName(QStringLiteral("RulerInTime"));
    tools->addWidget(m_rulerInTime);
    tools->addSeparator();
    QAction* save = tools->addAction(QString::fromUtf8(kSaveChronogrammeText));
    save->setObjectName(QStringLiteral("EnregistrerChronogramme1"));
    save->setShortcut(QKeySequence::Save);

    auto* top = new QHBoxLayout;
    top->addWidget(m_imageName, 1);
    top->addWidget(m_pageChoice);

    // The rules are also the view's driver: the view reads its viewport and paint plan from them
    // and hands them the wheel, the keys and the pointer.
    m_view = new DiagramView(m_rules, this);
    m_view->setObjectName(QStringLiteral("DiagramView1"));
    m_stepDetails = new ElidedLabel(this);
    m_stepDetails->setObjectName(QStringLiteral("StepDetails"));
    m_cursors = new ElidedLabel(this);
    m_cursors->setObjectName(QStringLiteral("Cursors"));

    auto* findings = new QWidget(this);
    m_findingsTitle = new ElidedLabel(findings);
    m_findingsTitle->setObjectName(QStringLiteral("FindingsTitle"));
    m_findingList = new QTreeView(findings);
    m_findingList->setObjectName(QStringLiteral("FindingList"));
    setUpFindingList(*m_findingList);
    m_findingList->setMinimumSize(160, 40);
    m_findingList->installEventFilter(this);
    auto* findingsLayout = new QVBoxLayout(findings);
    findingsLayout->setContentsMargins(0, 0, 0, 0);
    findingsLayout->addWidget(m_findingsTitle);
    findingsLayout->addWidget(m_findingList);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_view);
    split->addWidget(findings);
    // The diagram gets the larger share of any height the window gains.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    // Neither the diagram nor the list is ever squeezed out of sight.
    split->setChildrenCollapsible(false);

    auto* menus = new QMenuBar(this);
    addHelpMenu(*menus);
    auto* layout = new QVBoxLayout(this);
    // This is a plain QWidget, not a QMainWindow, so the layout has to place the menu bar and,
    // further down, the toolbar.
    layout->setMenuBar(menus);
    layout->addLayout(top);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    layout->addWidget(m_stepDetails);
    layout->addWidget(m_cursors);

    addDiagramShortcuts();
    connect(fit, &QAction::triggered, this, [this] { m_rules.press(DiagramKey::Fit); });
    connect(save, &QAction::triggered, this, &TChronogramme::saveChronogramme);
    connect(m_rulerInTime, &QCheckBox::toggled, this,
            [this](bool checked) { m_rules.setRulerInTime(checked); });
    // Connected only after the combo box is filled: the first item added becomes current and emits
    // currentIndexChanged, which would otherwise call choosePage() in the middle of construction.
    connect(m_pageChoice, &QComboBox::currentIndexChanged, this,
            [this] { m_rules.choosePage(m_pageChoice->currentData().toInt()); });
    onFindingChosen(*m_findingList, *this,
                    [this](unsigned finding) { m_rules.chooseFinding(finding); });
    // The rules start from the same constant the field was created with, so the two agree before
    // anything is typed. This comes last because the rules may answer through the overrides.
    m_rules.setStepTime(ChronogrammeRules::kDefaultStepTime);
    showCursors(cursorsText(std::nullopt, std::nullopt, std::nullopt));
}

// Each shortcut calls m_rules.press() directly and bypasses the view, so a repaint has to come
// back through showDiagram(). The bindings are the table that DiagramView::keyPressEvent() also
// walks.
void TChronogramme::addDiagramShortcuts()
{
    // The diagram's keys work wherever the focus is in the window, as in
    // viewers; a text field still takes the characters typed into it.
    for (const DiagramKeyBinding& binding : diagramKeyBindings()) {
        auto* shortcut = new QShortcut(boundKeys(binding.key), this);
        // Copied so that the lambda can capture it by value: the lambda outlives the loop.
        const DiagramKey key = binding.meaning;
        connect(shortcut, &QShortcut::activated, this, [this, key] { m_rules.press(key); });
    }
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        QMessageBox box(QMessageBox::Information, QString::fromUtf8(kShortcutsTitle),
                        QString::fromStdString(chronogrammeShortcutsText()), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("ShortcutsBox"));
        // Plain text keeps Qt from guessing at rich text, so a character such as "<" would be
        // shown as it is.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
}

// Qt sends ShortcutOverride to the focused widget before it tries the shortcuts. Accepting it
// turns the key back into an ordinary key press for that widget, and returning true keeps the
// widget from handling the override itself.
bool TChronogramme::eventFilter(QObject* watched, QEvent* event)
{
    // The list and the page choice keep Up and Down to move in themselves;
    // every other key of the diagram reaches it from them too.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // The keypad flag is ignored, so the keypad's Up counts as Up. With any other modifier, as
        // in Ctrl+Up, the key is left to the shortcuts.
        if ((key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) &&
            !(key.modifiers() & ~Qt::KeypadModifier)) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TChronogramme::showConversion(const ConversionOutcome& outcome,
                                   const std::optional<SheetFindings>& findings)
{
    // Absent findings become a null pointer. Otherwise the rules get the address of the caller's
    // own object, which lasts only as long as the caller keeps it.
    m_rules.showConversion(outcome, findings ? &*findings : nullptr);
}

void TChronogramme::focusFindings()
{
    // A row is made current before the list takes the focus, so the keyboard starts from a chosen
    // finding.
    makeAFindingCurrent(*m_findingList);
    m_findingList->setFocus();
}

void TChronogramme::open()
{
    // Only the first call places the window; later ones leave it where the user moved it.
    if (!m_placed) {
        m_placed = true;
        placeBesideParent(*this);
    }
    show();
    // show() does nothing for a window that is already visible behind others, so it is raised and
    // activated as well.
    raise();
    activateWindow();
}

void TChronogramme::saveChronogramme()
{
    if (!m_rules.readyToSave())
        return;
    std::optional<std::pair<QString, ChronogrammeFile>> chosen;
    // An empty answer stands for a cancel, just as a rejected dialog does: chosen stays unset and
    // nothing is saved.
    if (m_saveAnswer) {
        chosen = m_saveAnswer();
    } else {
        // One filter for each "|"-separated part. The position in this list is what tells
        // chosenFileKind() which filter was picked, so the order of the text matters.
        const QStringList filters =
            QString::fromUtf8(kSaveChronogrammeFilters).split(QLatin1Char('|'));
        QFileDialog dialog(this, QString::fromUtf8(kSaveChronogrammeTitle));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(filters);
        // Qt adds this suffix only to a name typed without one. It matches the Vcd path suggested
        // next.
        dialog.setDefaultSuffix(QStringLiteral("vcd"));
        dialog.selectFile(QString::fromStdString(m_rules.suggestedPath(ChronogrammeFile::Vcd)));
        // The suffix and the suggested name follow the filter together, so that choosing the SVG
        // filter does not leave a "vcd" suffix behind. The path passed is empty because only the
        // filter counts at this point.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
            const ChronogrammeFile kind = chosenFileKind({}, int(filters.indexOf(filter)));
            dialog.setDefaultSuffix(kind == ChronogrammeFile::Svg ? QStringLiteral("svg")
                                                                  : QStringLiteral("vcd"));
            dialog.selectFile(QString::fromStdString(m_rules.suggestedPath(kind)));
        });
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            const QString path = dialog.selectedFiles().front();
            chosen = {{path, chosenFileKind(path.toStdString(),
                                            int(filters.indexOf(dialog.selectedNameFilter())))}};
        }
    }
    // Qt writes paths with "/"; the conversion gives backslashes on Windows and changes nothing
    // elsewhere.
    if (chosen)
        m_rules.save(QDir::toNativeSeparators(chosen->first).toStdString(), chosen->second);
}

void TChronogramme::showImageCaption(const std::string& text)
{
    m_imageName->setFullText(QString::fromStdString(text));
}

void TChronogramme::showFindings(const std::string& title, const std::vector<Finding>& listed)
{
    m_findingsTitle->setFullText(QString::fromStdString(title));
    showFindingRows(*m_findingList, listed);
}

void TChronogramme::showPageChoice(int page)
{
    // The rules are reporting their own choice here. Without the blocker, setCurrentIndex() would
    // emit currentIndexChanged and call choosePage() back into them. A page that is not in the
    // list gives index -1, which leaves no entry selected.
    const QSignalBlocker quiet(m_pageChoice);
    m_pageChoice->setCurrentIndex(m_pageChoice->findData(page));
}

void TChronogramme::showStepDetails(const std::string& text)
{
    m_stepDetails->setFullText(QString::fromStdString(text));
    // The label may elide the text, so the tooltip gives it in full. It is set on the viewport,
    // the widget actually under the pointer.
    m_view->viewport()->setToolTip(QString::fromStdString(text));
}

void TChronogramme::showCursors(const std::string& text)
{
    m_cursors->setFullText(QString::fromStdString(text));
}

void TChronogramme::showDiagram()
{
    // m_view is null until the constructor makes it, so an earlier request is dropped; the view
    // paints itself when first shown anyway.
    if (m_view != nullptr)
        m_view->viewportChanged();
}

void TChronogramme::showError(const std::string& message, const std::string& caption)
{
    showErrorBox(QString::fromStdString(message), QString::fromStdString(caption));
}

} // namespace vellaro
