// SPDX-License-Identifier: MIT
#include "EditeurMotifs.h"

#include "CaptureImportForm.h"
#include "ChronogrammeTexts.h"
#include "ElidedLabel.h"
#include "ErrorBox.h"
#include "FindingListWidget.h"
#include "FormMnemonics.h"
#include "KeyBindings.h"
#include "Mnemonic.h"
#include "OperationFormDialog.h"
#include "PatternDiagramDriver.h"
#include "PatternDiagramView.h"
#include "PatternGridModel.h"
#include "PatternGridView.h"
#include "StepTimeEdit.h"
#include "UserGuideLauncher.h"
#include "WorkProgressDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace vellaro {
namespace {

/// The actions' object names, by command, for tests and for the designer's habit.
const std::map<PatternCommand, const char*> kActionNames = {
    {PatternCommand::New, "Nouvelle1"},
    {PatternCommand::Open, "OuvrirMotif1"},
    {PatternCommand::ImportCapture, "ImporterCapture1"},
    {PatternCommand::Save, "Enregistrer1"},
    {PatternCommand::SaveAs, "EnregistrerSous1"},
    {PatternCommand::SaveAndConvert, "EnregistrerTransformer1"},
    {PatternCommand::Close, "Fermer1"},
    {PatternCommand::Undo, "Annuler1"},
    {PatternCommand::Redo, "Retablir1"},
    {PatternCommand::Cut, "Couper1"},
    {PatternCommand::Copy, "Copier1"},
    {PatternCommand::Paste, "Coller1"},
    {PatternCommand::SelectAll, "ToutSelectionner1"},
    {PatternCommand::SetOne, "MettreUn1"},
    {PatternCommand::SetZero, "MettreZero1"},
    {PatternCommand::Invert, "Inverser1"},
    {PatternCommand::ToggleHold, "Maintenir1"},
    {PatternCommand::HoldOn, "MaintenirPas1"},
    {PatternCommand::HoldOff, "RelacherPas1"},
    {PatternCommand::Clock, "Horloge1"},
    {PatternCommand::Counter, "Compteur1"},
    {PatternCommand::Shift, "Decaler1"},
    {PatternCommand::Fit, "Ajuster1"},
    {PatternCommand::Shortcuts, "RaccourcisClavier1"},
    {PatternCommand::ApplyRecipe, "AppliquerRecette1"},
    {PatternCommand::SaveRecipe, "EnregistrerRecette1"},
    {PatternCommand::GenerateUart, "GenererUart1"},
    {PatternCommand::GenerateSpi, "GenererSpi1"},
    {PatternCommand::GenerateI2c, "GenererI2c1"},
    {PatternCommand::GenerateParallel, "GenererParallele1"},
    {PatternCommand::GeneratePrbs, "GenererPrbs1"},
    {PatternCommand::GenerateGray, "GenererGray1"},
    {PatternCommand::GeneratePulse, "GenererImpulsions1"},
    {PatternCommand::GenerateWalk, "GenererBaladeur1"},
    {PatternCommand::UserGuide, "GuideUtilisateur1"},
};

// The answer lives in a function-local static, so all the editors of the process share it:
// setDialogAnswer writes it and runDialog reads it. It starts empty.
TEditeurMotifs::DialogAnswer& dialogAnswer()
{
    static TEditeurMotifs::DialogAnswer answer;
    return answer;
}

// Turns a key press into an editing key of the rules, or nothing, so that eventFilter can try its
// other meanings. The first binding that matches wins.
std::optional<PatternKey> patternKey(const QKeyEvent& event)
{
    // Presses with Ctrl, Alt or Meta are left to the menus' shortcuts and mnemonics. Shift is not
    // in the mask: eventFilter passes it on separately, as the sign to extend the selection.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    // Only the key code of each binding's first key is compared, so a bound key matches with Shift
    // held as well as without.
    for (const PatternKeyBinding& binding : patternKeyBindings())
        if (boundKeys(binding.key)[0].key() == event.key())
            return binding.meaning;
    // "*" typed with Shift on a keyboard where it is not a key of its own.
    if (event.text() == QLatin1String("*"))
        return PatternKey::Star;
    return std::nullopt;
}

/// A key that starts typing a value into the grid's cell, as in a spreadsheet:
/// the digits the editing keys leave free, and a sign.
bool startsTyping(const QKeyEvent& event)
{
    // Without this test, a combination such as Alt+5 could open a cell instead of going on to the
    // window.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // The size is tested before the first character is read, because a key such as Shift alone
    // gives an empty text. "7" and "-" start typing; "0", "1" and letters do not.
    const QString typed = event.text();
    return typed.size() == 1 && (typed[0] == QLatin1Char('-') ||
                                 (typed[0] >= QLatin1Char('2') && typed[0] <= QLatin1Char('9')));
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

/// "Description (patterns)|…" as the dialog's list of filters.
QStringList nameFilters(const char* filters)
{
    // One string holds several filters: "A (*.a)|B (*.b)" gives two entries. split keeps empty
    // parts, so a bar at the end would add an empty filter.
    return text(filters).split(QLatin1Char('|'));
}

} // namespace

// Takes effect for editors already open too, since runDialog looks the answer up at each call. An
// empty function brings the real dialogs back.
void TEditeurMotifs::setDialogAnswer(DialogAnswer answer)
{
    dialogAnswer() = std::move(answer);
}

// The order of construction matters: the driver is built on the rules and the diagram on the
// driver, the layout is restored once the splitters and fields exist, and the signals that need
// the menus or the delegate come last.
TEditeurMotifs::TEditeurMotifs(QWidget* parent, PatternEditorHost& host)
    : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("EditeurMotifs"));
    // Closed, it is gone: its changes were saved or given up.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 700);
    // Small enough to open beside the main window on a 1280 × 1024 screen,
    // large enough that the diagram and the grid both stay in sight.
    setMinimumSize(520, 400);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("PatternNote"));
    // Plain text keeps a "<" or "&" in the note from being read as markup.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();

    // The view is a private base, so the conversion is made here, where it is accessible;
    // std::make_unique could not make it from *this.
    PatternEditorView& view = *this;
    m_rules = std::make_unique<PatternEditorRules>(view, host);
    m_driver = std::make_unique<PatternDiagramDriver>(*m_rules);
    m_diagram = new PatternDiagramView(*m_driver, this);
    m_diagram->setObjectName(QStringLiteral("PatternDiagram"));
    m_pageChoice = new QComboBox(this);
    m_pageChoice->setObjectName(QStringLiteral("PatternPageChoice"));
    // The page number travels as the item's data, because the index is not the page: "all pages"
    // takes index 0, so page 0 is at index 1. Read currentData or use findData, never the bare
    // index.
    m_pageChoice->addItem(QString::fromStdString(pageChoiceText(kAllPages)), kAllPages);
    for (int page = 0; page < kPages; ++page)
        m_pageChoice->addItem(QString::fromStdString(pageChoiceText(page)), page);
    // Connected after the items are added: the first addItem moves the index from -1 to 0, which
    // would otherwise already call the driver.
    connect(m_pageChoice, &QComboBox::currentIndexChanged, this, [this] {
        m_driver->choosePage(m_pageChoice->currentData().toInt());
        m_diagram->viewportChanged();
    });
    // The field hands its typed text to the rules and gets back what setStepTime returns, so the
    // rules judge the text, not this window.
    m_stepTime =
        newStepTimeEdit(this, QString::fromUtf8(kDefaultStepTime),
                        [this](const std::string& typed) { return m_rules->setStepTime(typed); });
    m_stepTime->setObjectName(QStringLiteral("PatternStepTime"));
    auto* stepTimeLabel = new QLabel(text(kStepTimeLabel), this);
    // With the label as its buddy, the label's mnemonic moves the focus to the field.
    stepTimeLabel->setBuddy(m_stepTime);
    m_gridModel = new PatternGridModel(this);
    m_grid = new PatternGridView(this);
    m_grid->setObjectName(QStringLiteral("PatternGrid"));
    m_grid->setModel(m_gridModel);
    // setItemDelegate does not take ownership, so the grid is made the delegate's parent to free
    // it.
    m_grid->setItemDelegate(new PatternGridDelegate(m_grid));
    // The selection belongs to the rules, which share it between the diagram and the grid.
    // showPattern hands it to the model as marks, and Qt's own selection would only compete with
    // it.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // F2 or a double-click types a value into the cursor's cell; the editing
    // keys stay the rules'.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultSectionSize(54);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the font: a font 16 pixels high gives rows of 20.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);

    m_findingList = new QTreeView(this);
    m_findingList->setObjectName(QStringLiteral("PatternFindings"));
    // Always in place, as the Chronogramme's: a finding that comes or goes
    // with an edit moves nothing else in the window.
    setUpFindingList(*m_findingList);

    m_pointerStatus = new ElidedLabel(this);
    m_pointerStatus->setObjectName(QStringLiteral("PointerStatus"));
    m_selectionStatus = new QLabel(this);
    m_selectionStatus->setObjectName(QStringLiteral("SelectionStatus"));
    m_resultStatus = new ElidedLabel(this);
    m_resultStatus->setObjectName(QStringLiteral("ResultStatus"));
    // The stretches 3 and 2 divide the spare width between the pointer's text and the result. The
    // selection has none and keeps the width its text needs.
    statusBar()->addWidget(m_pointerStatus, 3);
    statusBar()->addWidget(m_selectionStatus);
    statusBar()->addWidget(m_resultStatus, 2);

    auto* diagramSide = new QWidget(this);
    auto* diagramLayout = new QVBoxLayout(diagramSide);
    diagramLayout->setContentsMargins(0, 0, 0, 0);
    auto* aboveDiagram = new QHBoxLayout;
    aboveDiagram->addWidget(m_pageChoice);
    aboveDiagram->addSpacing(12);
    aboveDiagram->addWidget(stepTimeLabel);
    aboveDiagram->addWidget(m_stepTime);
    aboveDiagram->addStretch(1);
    diagramLayout->addLayout(aboveDiagram);
    diagramLayout->addWidget(m_diagram, 1);
    m_findingsSplit = new QSplitter(Qt::Vertical, this);
    m_findingsSplit->setObjectName(QStringLiteral("PatternFindingsSplit"));
    m_findingsSplit->addWidget(diagramSide);
    m_findingsSplit->addWidget(m_findingList);
    // When the window grows, the diagram takes four parts of the new height and the findings one:
    // of 100 more pixels, about 80 and 20.
    m_findingsSplit->setStretchFactor(0, 4);
    m_findingsSplit->setStretchFactor(1, 1);
    m_sidesSplit = new QSplitter(Qt::Horizontal, this);
    m_sidesSplit->setObjectName(QStringLiteral("PatternSplit"));
    m_sidesSplit->addWidget(m_findingsSplit);
    m_sidesSplit->addWidget(m_grid);
    // Neither the diagram's side nor the grid can be dragged down to nothing.
    m_sidesSplit->setChildrenCollapsible(false);
    // These are proportions, fitted to the real width. They hold for the first editor of a run;
    // restoreLayout replaces them once an earlier editor has left its state.
    m_sidesSplit->setSizes({600, 400});
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->addWidget(m_note);
    layout->addWidget(m_sidesSplit, 1);
    setCentralWidget(centre);
    // Must follow the splitters' children, the page choice's items and its connection: restoring
    // the page reaches the driver through that signal.
    restoreLayout();

    // The filter lets eventFilter see the keys of these two areas before they do. A cell's open
    // editor is a widget of its own and gets its keys first.
    m_diagram->installEventFilter(this);
    m_grid->installEventFilter(this);
    // The keyboard reaches the diagram first: the editor is driven from it.
    m_diagram->setFocus();
    // Fills m_actions, from which the context menus take their entries.
    buildMenus();
    for (QWidget* area : {static_cast<QWidget*>(m_diagram), static_cast<QWidget*>(m_grid)}) {
        area->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(area, &QWidget::customContextMenuRequested, this,
                [this, area](const QPoint& at) { showContextMenu(*area, at); });
    }

    // A grid cell stands for a page (column) and a step (row) but has no line, so the cursor's
    // line is kept: row 12, column 3 gives page 3, step 12, on the same line as before.
    const auto gridCell = [this](const QModelIndex& index) {
        return PatternCursor{index.column(), m_rules->cursor().line, index.row()};
    };
    // Without tracking, entered would come only while a button is held, and the status would not
    // follow a pointer that just passes over.
    m_grid->setMouseTracking(true);
    connect(m_grid, &QTableView::entered, this, [this, gridCell](const QModelIndex& index) {
        // Dragged over with the button down, the cells are selected.
        if (QApplication::mouseButtons() & Qt::LeftButton)
            m_rules->drag(gridCell(index), PatternArea::Grid);
        // Sent for a drag as well as for a plain hover, and after the drag.
        m_rules->pointerOver(gridCell(index));
    });
    // Typed text goes to the rules as it was typed; the grid's cells are filled by showPattern,
    // from the pattern.
    connect(m_gridModel, &PatternGridModel::cellTyped, this,
            [this](int page, int step, const QString& typed) {
                m_rules->typeCell(page, step, typed.toStdString());
            });
    // The views' and headers' signals carry no event, so Shift is read from the keyboard's state
    // as the slot runs.
    const auto extending = [] {
        return bool(QApplication::keyboardModifiers() & Qt::ShiftModifier);
    };
    // pressed fires as the button goes down, so the rules get the click before the first drag that
    // entered may send.
    connect(m_grid, &QTableView::pressed, this,
            [this, gridCell, extending](const QModelIndex& index) {
                m_rules->click(gridCell(index), extending(), PatternArea::Grid);
            });
    // A column's header selects its page and a row's header its step; with Shift the rules are
    // told to extend.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this, extending](int page) { m_rules->selectPage(page, extending()); });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionPressed, this,
            [this, extending](int step) { m_rules->selectStep(step, extending()); });
    // The cast holds because the constructor set this very type above; another delegate type there
    // would need a change here.
    auto* delegate = static_cast<PatternGridDelegate*>(m_grid->itemDelegate());
    // A key that ends typing in a cell is then played to the rules as if pressed in the grid
    // without Shift. The focus returns to the grid so that the next key passes through eventFilter
    // again.
    connect(delegate, &PatternGridDelegate::committedTowards, this, [this](PatternKey key) {
        m_rules->keyPressed(key, false, PatternArea::Grid);
        m_grid->setFocus();
    });
    onFindingChosen(*m_findingList, *this,
                    [this](unsigned finding) { m_rules->chooseFinding(finding); });
}

// The child widgets would outlive the members, since QWidget deletes its children after this
// class's members are gone. What depends on the rules or the driver is therefore cut off here,
// while both still exist.
TEditeurMotifs::~TEditeurMotifs()
{
    // Comes first, as it reads the splitters, the page choice and the step time field.
    keepLayout();
    // The diagram's area is driven by the driver, which goes before the widgets.
    delete m_diagram;
    // A cell still being typed into is committed as its editor goes, after
    // the rules: nothing typed then reaches them.
    disconnect(m_gridModel, nullptr, this, nullptr);
}

// Builds the menu bar from the rules' table of menus, so a new entry there appears without a
// change here.
void TEditeurMotifs::buildMenus()
{
    for (const PatternMenu& menu : patternEditorMenus()) {
        QMenu* shown = menuBar()->addMenu(text(menu.title));
        addMenuItems(*shown, menu);
        // Alt+E opens "&Édition" as Alt+É would: the letter without its accent.
        // Only an accented letter needs it: a second Alt+F beside the menu
        // bar's own would make the two take turns, every other press lost.
        const std::optional<char32_t> letter = mnemonicOf(menu.title);
        // "É" (U+00C9) is past 0x80 and its plain letter "E" is below, so Alt+E is added. "F" is
        // already below 0x80 and gets nothing.
        if (letter && *letter >= 0x80 && plainLetter(*letter) < 0x80) {
            // The cast loses nothing, as the test above has bounded the plain letter below 0x80.
            const QChar plain(static_cast<char16_t>(plainLetter(*letter)));
            auto* opener = new QShortcut(QKeySequence(QStringLiteral("Alt+") + plain), this);
            connect(opener, &QShortcut::activated, this,
                    [this, shown] { menuBar()->setActiveAction(shown->menuAction()); });
        }
    }
}

// Calls itself for submenus, so the actions of all levels end up in the one map m_actions. If a
// command is listed twice, the map keeps its last action.
void TEditeurMotifs::addMenuItems(QMenu& shown, const PatternMenu& menu)
{
    for (const PatternMenuItem& item : menu.items) {
        // A separator is added only below an entry, so no menu starts with one.
        if (item.separatorBefore && !shown.isEmpty())
            shown.addSeparator();
        // An entry with a submenu gives only its title and its items; its command and shortcut are
        // not used.
        if (item.submenu) {
            addMenuItems(*shown.addMenu(text(item.submenu->title)), *item.submenu);
            continue;
        }
        const QKeySequence keys(QString::fromLatin1(item.shortcut));
        QString caption = text(item.text);
        // A typed key is the editing area's, not an accelerator: shown only.
        if (item.typed)
            caption += QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
        QAction* action = shown.addAction(caption);
        // A command without a designer name still gets one, so a new one needs nothing here.
        const auto named = kActionNames.find(item.command);
        // The fallback name carries the command's number: value 40 would give "Commande40".
        action->setObjectName(named != kActionNames.end()
                                  ? QString::fromLatin1(named->second)
                                  : QStringLiteral("Commande%1").arg(int(item.command)));
        // As an action's shortcut, a typed key would be claimed by the window before eventFilter
        // could give it to the rules.
        if (!item.typed && !keys.isEmpty())
            action->setShortcut(keys);
        // Copied so that the slot holds the value and not a reference to the menu table's entry.
        const PatternCommand command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { m_rules->run(command); });
        // showContextMenu and showCommandEnabled find the action here, so a command disabled in
        // the menu bar is also disabled in a context menu.
        m_actions[command] = action;
    }
}

void TEditeurMotifs::start(const std::optional<std::string>& sheetPath)
{
    m_rules->start(sheetPath);
}

// A hidden window answers true without a question. Nothing is closed here: a caller that goes
// ahead can use closeUnasked, so the user is not asked twice.
bool TEditeurMotifs::mayClose()
{
    return !isVisible() || m_rules->closeRequested();
}

void TEditeurMotifs::closeUnasked()
{
    // Must be set before close(), which calls closeEvent at once.
    m_closeAnswered = true;
    close();
}

void TEditeurMotifs::conversionStateChanged()
{
    m_rules->conversionStateChanged();
}

// The flag is tested first, so an answer already given spares the question in closeRequested.
// Ignoring the event keeps the window open, and so keeps it from being deleted.
void TEditeurMotifs::closeEvent(QCloseEvent* event)
{
    if (m_closeAnswered || m_rules->closeRequested())
        event->accept();
    else
        event->ignore();
}

// Tries a key in a fixed order: an editing key of the rules, then the start of a typed value, then
// Return to open a cell; the last two apply in the grid alone. Returning true stops the key there,
// so the area's own handling does not run as well.
bool TEditeurMotifs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const PatternArea area = watched == m_grid ? PatternArea::Grid : PatternArea::Diagram;
        if (const std::optional<PatternKey> meaning = patternKey(key)) {
            // Shift goes along as a flag, so the same key moves or extends as the rules decide.
            m_rules->keyPressed(*meaning, key.modifiers() & Qt::ShiftModifier, area);
            return true;
        }
        if (area == PatternArea::Grid && startsTyping(key)) {
            const QModelIndex cell =
                m_gridModel->index(m_rules->cursor().step, m_rules->cursor().page);
            // The cell is made current, opened, and its text replaced by the typed character: "7"
            // pressed on a cell showing 42 leaves "7" to go on from.
            m_grid->setCurrentIndex(cell);
            m_grid->edit(cell);
            if (auto* typing = qobject_cast<QLineEdit*>(m_grid->indexWidget(cell)))
                typing->setText(key.text());
            return true;
        }
        if (area == PatternArea::Grid &&
            (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
            // Return and the keypad's Enter open the current cell with its value in place;
            // showPattern keeps that cell on the rules' cursor.
            m_grid->edit(m_grid->currentIndex());
            return true;
        }
    }
    // Other keys and events go on to their area as usual.
    return QMainWindow::eventFilter(watched, event);
}

void TEditeurMotifs::showCaption(const std::string& caption)
{
    // "[*]" is the title's modification mark; doubled, it shows as written.
    QString title = QString::fromStdString(caption);
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(title);
}

/// What the next editor of the run opens with: the splitters, the page shown
/// and the step time.
struct TEditeurMotifs::Layout {
    // Both splitter states are empty until a first editor has been destroyed.
    QByteArray sides;
    QByteArray findings;
    // An index of the page choice, not a page number: 0 is "all pages".
    int pageIndex = 0;
    QString stepTime = QString::fromUtf8(kDefaultStepTime);
};

// Kept in memory only, so it lasts as long as the process. With several editors, the last one
// destroyed decides.
TEditeurMotifs::Layout& TEditeurMotifs::keptLayout()
{
    static Layout layout;
    return layout;
}

void TEditeurMotifs::keepLayout()
{
    // The values are given by position and must stay in the order of Layout's fields.
    keptLayout() = {m_sidesSplit->saveState(), m_findingsSplit->saveState(),
                    m_pageChoice->currentIndex(), m_stepTime->text()};
}

void TEditeurMotifs::restoreLayout()
{
    const Layout& kept = keptLayout();
    // While the state is empty, the sizes set by the constructor stay.
    if (!kept.sides.isEmpty())
        m_sidesSplit->restoreState(kept.sides);
    if (!kept.findings.isEmpty())
        m_findingsSplit->restoreState(kept.findings);
    // A changed index reaches the driver through the page choice's signal; index 0 is the one
    // already shown and sends none.
    m_pageChoice->setCurrentIndex(kept.pageIndex);
    m_stepTime->setText(kept.stepTime);
    // The rules are told directly: setText emits textChanged but not textEdited, so the field's
    // callback is not relied on.
    m_rules->setStepTime(kept.stepTime.toStdString());
}

void TEditeurMotifs::showContextMenu(QWidget& area, const QPoint& at)
{
    const PatternArea where = &area == m_grid ? PatternArea::Grid : PatternArea::Diagram;
    // Stays empty when the click falls beside the cells; the rules then choose the entries without
    // one.
    std::optional<PatternCursor> cell;
    if (where == PatternArea::Grid) {
        const QModelIndex index = m_grid->indexAt(at);
        if (index.isValid())
            cell = PatternCursor{index.column(), m_rules->cursor().line, index.row()};
    } else {
        const QPoint inView = m_diagram->viewport()->mapFrom(&area, at);
        cell = m_driver->cellAt(inView.x(), inView.y());
    }
    // The menu borrows the menu bar's actions and does not own them, so they outlive it.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PatternContextMenu"));
    for (const PatternMenuItem* item : m_rules->contextMenu(cell, where)) {
        if (item->separatorBefore && !menu.isEmpty())
            menu.addSeparator();
        // at() throws for a command without an action, so the rules may offer here only commands
        // that the menu bar's menus also list.
        menu.addAction(m_actions.at(item->command));
    }
    m_diagram->viewportChanged();
    menu.exec(area.mapToGlobal(at));
}

void TEditeurMotifs::showShortcuts(const std::string& list)
{
    QMessageBox box(QMessageBox::Information, text(kShortcutsTitle), QString::fromStdString(list),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ShortcutsBox"));
    box.setTextFormat(Qt::PlainText);
    runDialog(box);
}

// Fitting goes through the driver as its key does; the view is told afterwards, once the driver
// has the new scale.
void TEditeurMotifs::fitDiagram()
{
    m_driver->press(DiagramKey::Fit);
    m_diagram->viewportChanged();
}

// Brings the diagram, the page choice and the grid in line with the rules' state. The calls run
// from the rules to the widgets and must not set off a new command on the way.
void TEditeurMotifs::showPattern(const Pattern& pattern, const PatternCursor& cursor,
                                 const std::optional<CellRange>& selection)
{
    m_driver->showPattern(pattern, cursor, selection);
    m_diagram->tracesChanged();
    if (m_pageChoice->currentData().toInt() != m_driver->shownPage()) {
        // Without the blocker, following the driver's page would call choosePage back as if the
        // user had chosen it.
        const QSignalBlocker quiet(m_pageChoice);
        // findData turns the page into its index: page 2 is found at index 3.
        m_pageChoice->setCurrentIndex(m_pageChoice->findData(m_driver->shownPage()));
    }
    m_gridModel->setCells(pattern.cells());
    m_gridModel->setMarks(cursor, selection);
    const QModelIndex current = m_gridModel->index(cursor.step, cursor.page);
    // NoUpdate moves the current cell without selecting it. Rows are steps and columns are pages,
    // hence the order of the two arguments.
    m_grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    m_grid->scrollTo(current);
}

void TEditeurMotifs::showFindings(const std::vector<Finding>& findings)
{
    m_driver->showFindings(findings);
    m_diagram->tracesChanged();
    showFindingRows(*m_findingList, findings);
}

void TEditeurMotifs::showStatus(const PatternStatus& status)
{
    m_pointerStatus->setFullText(QString::fromStdString(status.pointer));
    m_selectionStatus->setText(QString::fromStdString(status.selection));
    m_resultStatus->setFullText(QString::fromStdString(status.result));
    // The diagram's tooltip tells what the status line does of the cell under the pointer.
    m_diagram->viewport()->setToolTip(QString::fromStdString(status.pointer));
}

void TEditeurMotifs::showNote(const std::string& note)
{
    m_note->setText(QString::fromStdString(note));
    // A hidden label takes no room, so an empty note gives its height back to the diagram and the
    // grid.
    m_note->setVisible(!note.empty());
}

void TEditeurMotifs::showCommandEnabled(PatternCommand command, bool enabled)
{
    // Looked up with count first, so a command that has no action is passed over instead of making
    // at() throw.
    if (QAction* action = m_actions.count(command) ? m_actions.at(command) : nullptr)
        action->setEnabled(enabled);
}

// The dialogs built in this class go through here, so an answer set for tests replaces exec() and
// the dialog is never shown. For the file and capture dialogs, the answer must return
// QDialog::Accepted for the choice to count.
int TEditeurMotifs::runDialog(QDialog& dialog)
{
    if (const DialogAnswer& answer = dialogAnswer())
        return answer(dialog);
    return dialog.exec();
}

SaveAnswer TEditeurMotifs::askSaveChanges(const std::string& question)
{
    QMessageBox box(QMessageBox::Question, text(patterntexts::kBoxCaption),
                    QString::fromStdString(question), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SaveQuestion"));
    box.setTextFormat(Qt::PlainText);
    // Each answer has its mnemonic: Alt+O, Alt+N, Alt+A.
    const auto marked = [](const char* answer) { return QLatin1Char('&') + text(answer); };
    QPushButton* yes = box.addButton(marked(patterntexts::kYes), QMessageBox::YesRole);
    QPushButton* no = box.addButton(marked(patterntexts::kNo), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(marked(patterntexts::kCancel), QMessageBox::RejectRole);
    // Enter saves and Escape cancels, so neither key gives up the changes.
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    // The result is not used: the clicked button decides, so an answer set for tests has to click
    // one.
    runDialog(box);
    if (box.clickedButton() == yes)
        return SaveAnswer::Yes;
    if (box.clickedButton() == no)
        return SaveAnswer::No;
    // Also reached when no button was clicked, so that a doubtful end keeps the editor and its
    // changes.
    return SaveAnswer::Cancel;
}

void TEditeurMotifs::openUserGuide()
{
    // The qualified name reaches the free function; without it, the member would call itself.
    vellaro::openUserGuide();
}

void TEditeurMotifs::showError(const std::string& message)
{
    showErrorBox(QString::fromStdString(message), text(patterntexts::kBoxCaption));
}

std::optional<std::string> TEditeurMotifs::runOpenDialog()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PatternOpenDialog"));
    dialog.setWindowTitle(text(patterntexts::kOpenTitle));
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The filter's text need only last for this call, since nameFilters copies it into strings of
    // its own.
    dialog.setNameFilters(nameFilters(patterntexts::openFilter().c_str()));
    if (!m_rules->path().empty())
        dialog.selectFile(QString::fromStdString(m_rules->path()));
    // An accepted dialog without a file counts as cancelled, which also keeps first() off an empty
    // list.
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Qt gives paths with "/"; on Windows "C:/a/b.txt" becomes "C:\a\b.txt" before it goes to the
    // rules as UTF-8.
    return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
}

std::optional<std::string> TEditeurMotifs::runSaveDialog(const std::string& suggestedPath)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PatternSaveDialog"));
    dialog.setWindowTitle(text(patterntexts::kSaveTitle));
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Unlike ExistingFile, this lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters(patterntexts::kSaveFilter));
    // A name typed without a suffix gets this one: "motif" is returned as "motif.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QString::fromStdString(suggestedPath));
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
}

bool TEditeurMotifs::runOperationForm(
    const OperationForm& form, std::vector<std::string>& values,
    const std::function<void(const std::vector<std::string>&)>& changed)
{
    // The form's dialog is handed back to runDialog through the lambda, so an answer set for tests
    // covers it too.
    return runOperationFormDialog(this, form, values, changed,
                                  [this](QDialog& dialog) { return runDialog(dialog); });
}

// One dialog serves both ways: save chooses the title, the accept mode and whether the file must
// already exist.
std::optional<std::string> TEditeurMotifs::runRecipeDialog(bool save,
                                                           const std::string& suggestedPath)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("RecipeDialog"));
    dialog.setWindowTitle(
        text(save ? patterntexts::kRecipeSaveTitle : patterntexts::kRecipeOpenTitle));
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(patterntexts::kRecipeFilter));
    if (!suggestedPath.empty())
        dialog.selectFile(QString::fromStdString(suggestedPath));
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
}

std::optional<std::string> TEditeurMotifs::runCaptureOpenDialog()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CaptureOpenDialog"));
    dialog.setWindowTitle(text(capturetexts::kTitle));
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(capturetexts::kFileFilter));
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
}

WorkEnd TEditeurMotifs::runWithProgress(const std::string& message,
                                        const BackgroundWork::Body& body)
{
    return runWithProgressDialog(this, text(capturetexts::kTitle), QString::fromStdString(message),
                                 body);
}

// Fills the dialog from the form and writes the form back only when it is accepted, so a cancelled
// dialog leaves the caller's values as they were.
bool TEditeurMotifs::runCaptureDialog(CaptureForm& form)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CaptureDialog"));
    dialog.setWindowTitle(text(capturetexts::kTitle));
    auto* signalList = new QListWidget(&dialog);
    signalList->setObjectName(QStringLiteral("Signals"));
    for (const std::string& signal : form.signalNames)
        signalList->addItem(QString::fromStdString(signal));
    // The signals are listed to be read, not chosen; the mapping is typed into its own field.
    signalList->setSelectionMode(QAbstractItemView::NoSelection);
    // The dialog is each field's parent, so the fields go with it when it leaves the stack.
    const auto field = [&](const char* name, const std::string& value) {
        auto* edit = new QLineEdit(QString::fromStdString(value), &dialog);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    QLineEdit* stepTime = field("StepTime", form.stepTime);
    QLineEdit* start = field("Start", form.start);
    QLineEdit* map = field("Map", form.map);
    map->setPlaceholderText(text(capturetexts::kMapExample));
    auto* mapHint = new QLabel(QString::fromStdString(form.defaultMapping), &dialog);
    mapHint->setWordWrap(true);

    // Alt and a label's letter goes to its field.
    const std::vector<std::string> labels = captureFormLabels();
    auto* fields = new QFormLayout;
    // addRow makes each label the buddy of its field. The three labels are taken by position, so
    // their order in captureFormLabels must match these rows.
    fields->addRow(text(labels[0].c_str()), stepTime);
    fields->addRow(text(labels[1].c_str()), start);
    fields->addRow(text(labels[2].c_str()), map);
    // The empty label puts the hint in the fields' column, right under the mapping.
    fields->addRow(QString(), mapHint);
    auto* buttons = new QDialogButtonBox(&dialog);
    const std::vector<std::string> buttonTexts = captureFormButtons();
    // The first text must be the accepting button's and the second the rejecting one's.
    buttons->addButton(text(buttonTexts[0].c_str()), QDialogButtonBox::AcceptRole);
    buttons->addButton(text(buttonTexts[1].c_str()), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QDir::toNativeSeparators(QString::fromStdString(form.path)), &dialog));
    layout->addWidget(new QLabel(text(capturetexts::kSignals), &dialog));
    layout->addWidget(signalList);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    if (runDialog(dialog) != QDialog::Accepted)
        return false;
    // The texts go back as typed; nothing is parsed or checked here.
    form.stepTime = stepTime->text().toStdString();
    form.start = start->text().toStdString();
    form.map = map->text().toStdString();
    return true;
}

void TEditeurMotifs::setClipboardText(const std::string& clipboard)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(clipboard));
}

std::string TEditeurMotifs::clipboardText()
{
    // Gives an empty string when the clipboard holds no text.
    return QGuiApplication::clipboard()->text().toStdString();
}

void TEditeurMotifs::closeWindow()
{
    // Goes through closeEvent, so the rules are still asked unless closeUnasked has set its flag.
    // Qt deletes the closed window later, from the event loop, so the rules are not destroyed
    // while their own call is still running.
    close();
}

} // namespace vellaro
