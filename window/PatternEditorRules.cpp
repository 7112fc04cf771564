// SPDX-License-Identifier: MIT
#include "PatternEditorRules.h"

#include "CaptureImportForm.h"
#include "CapturePattern.h"
#include "ChronogrammeTexts.h"
#include "FileFormats.h"
#include "KeyBindings.h"
#include "OperationForms.h"
#include "PathParts.h"
#include "Recipe.h"
#include "WholeFile.h"

#include "SheetFindings.h"
#include "UserGuide.h"
#include "Words.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vellaro {
namespace {

// Decides what the pattern editor does with keys, pointer events and menu commands, apart from the
// widgets that show it. Commands go through run and cursor movement through moveCursor; whatever
// changes the pattern, cursor or selection then ends in edited, which shows the pattern and brings
// findings, recipe, status, caption and commands up to date. load starts a pattern afresh through
// showAll, and saveTo makes the present cells the new baseline. Anchor, selection and area carry
// over between events, while a pressed stroke lasts until release or another click, key or
// command.
constexpr PatternMenuItem kSheetItems[] = {
    {PatternCommand::New, "&Nouvelle", "Ctrl+N"},
    {PatternCommand::Open, "&Ouvrir…", "Ctrl+O"},
    {PatternCommand::ImportCapture, "&Importer une capture (VCD)…", ""},
    {PatternCommand::Save, "&Enregistrer", "Ctrl+S", false, true},
    {PatternCommand::SaveAs, "Enregistrer &sous…", "Ctrl+Shift+S"},
    {PatternCommand::SaveAndConvert, "Enregistrer et &transformer", "Ctrl+T"},
    {PatternCommand::ApplyRecipe, "Appliquer une &recette…", "", false, true},
    {PatternCommand::SaveRecipe, "Enre&gistrer la recette…", ""},
    {PatternCommand::Close, "&Fermer", "Ctrl+W", false, true},
};

constexpr PatternMenuItem kGenerateItems[] = {
    {PatternCommand::GenerateUart, "Liaison série (&UART)…", ""},
    {PatternCommand::GenerateSpi, "Bus &SPI…", ""},
    {PatternCommand::GenerateI2c, "Bus &I²C…", ""},
    {PatternCommand::GenerateParallel, "Bus &parallèle…", ""},
    {PatternCommand::GeneratePrbs, "Suite pseudo-&aléatoire (PRBS)…", ""},
    {PatternCommand::GenerateGray, "Code de &Gray…", ""},
    {PatternCommand::GeneratePulse, "I&mpulsions…", ""},
    {PatternCommand::GenerateWalk, "&Bit baladeur…", ""},
};
// Defined before the edit items because one of them holds this menu's address.
constexpr PatternMenu kGenerateMenu = {"&Générer", kGenerateItems};

// contextMenu is built from this same table, so an item added here also appears there unless it is
// filtered out. The last entry only opens the submenu: its command, Count, does nothing in run.
constexpr PatternMenuItem kEditItems[] = {
    {PatternCommand::Undo, "&Annuler", "Ctrl+Z"},
    {PatternCommand::Redo, "&Rétablir", "Ctrl+Y"},
    {PatternCommand::Cut, "Co&uper", "Ctrl+X", false, true},
    {PatternCommand::Copy, "&Copier", "Ctrl+C"},
    {PatternCommand::Paste, "C&oller", "Ctrl+V"},
    {PatternCommand::SelectAll, "&Tout sélectionner", "Ctrl+A"},
    {PatternCommand::SetOne, "Mettre à &1", "1", true, true},
    {PatternCommand::SetZero, "Mettre à &0", "0", true},
    {PatternCommand::Invert, "&Inverser", "Space", true},
    {PatternCommand::ToggleHold, "&Maintenir ou relâcher", "*", true},
    {PatternCommand::HoldOn, "Mainte&nir les pas", ""},
    {PatternCommand::HoldOff, "Re&lâcher les pas", ""},
    {PatternCommand::Clock, "&Horloge…", "", false, true},
    {PatternCommand::Counter, "Com&pteur…", ""},
    {PatternCommand::Shift, "&Décaler…", ""},
    {PatternCommand::Count, "&Générer", "", false, false, &kGenerateMenu},
};

// "0" sets a bit here, so fitting the steps takes Ctrl+0.
constexpr PatternMenuItem kViewItems[] = {
    {PatternCommand::Fit, "&Ajuster", "Ctrl+0"},
};

constexpr PatternMenuItem kHelpItems[] = {
    {PatternCommand::UserGuide, userguidetexts::kUserGuide, ""},
    {PatternCommand::Shortcuts, "&Raccourcis clavier", "F1"},
};

constexpr std::array<PatternMenu, 4> kMenus = {{
    {"&Feuille", kSheetItems},
    {"&Édition", kEditItems},
    // Alt+A is Aide's, as in the system's own French menus.
    {"Affic&hage", kViewItems},
    {userguidetexts::kHelpMenu, kHelpItems},
}};

constexpr int kLastLine = kSignalLines - 1;

/// "1 ligne", "3 lignes"; steps and holds are counted in the glossary's words.
std::string counted(int count, const char* one, const char* many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// The separator goes only between two parts: adding "b" to "a" gives "a ; b", adding it to an
// empty text gives "b", and an empty part changes nothing.
void appendPart(std::string& text, const std::string& part)
{
    if (part.empty())
        return;
    if (!text.empty())
        text += " ; ";
    text += part;
}

// These codes depend on the present cells alone, so refreshFindings computes them anew instead of
// carrying them over from the opened file.
bool isHoldFinding(const Finding& finding)
{
    return finding.code == findingcodes::kHoldAfterHold ||
           finding.code == findingcodes::kHoldAtStepZero;
}

bool sameFinding(const Finding& a, const Finding& b)
{
    return a.line == b.line && a.column == b.column && a.page == b.page && a.step == b.step &&
           a.code == b.code && a.message == b.message;
}

// Counts the cells that held the marker before and no longer do. Cells that became holds are not
// subtracted, so releasing 3 and adding 2 still gives 3.
int releasedHolds(const StepTable& before, const StepTable& after)
{
    int released = 0;
    for (int page = 0; page < kPages; ++page)
        for (int step = 0; step < kSteps; ++step)
            released += before[page][step] == kHoldMarker && after[page][step] != kHoldMarker;
    return released;
}

/// The first hold chain of @p after that @p before did not have, told where it is.
std::string newHoldChainText(const std::vector<Finding>& before, const std::vector<Finding>& after)
{
    for (const Finding& finding : after) {
        if (finding.code != findingcodes::kHoldAfterHold)
            continue;
        // Matched by code and place only, so a chain already reported stays known even if its
        // message or its sheet line differs.
        const bool known = std::any_of(before.begin(), before.end(), [&](const Finding& old) {
            return old.code == finding.code && old.page == finding.page && old.step == finding.step;
        });
        if (!known)
            return "un maintien après un maintien écrit 255 : " +
                   words::cellInSentence(finding.page, finding.step);
    }
    return {};
}

/// The diagram's cursor moves line by line: from d6 of a page on to d0 of the next.
PatternCursor diagramCursorAfter(PatternCursor at, PatternKey key)
{
    switch (key) {
    case PatternKey::Left:
        at.step = std::max(0, at.step - 1);
        break;
    case PatternKey::Right:
        at.step = std::min(kSteps - 1, at.step + 1);
        break;
    case PatternKey::Up:
        // Up from d0 of page 3 lands on d6 of page 2 at the same step; on d0 of page 0 the cursor
        // stays put.
        if (at.line > 0)
            --at.line;
        else if (at.page > 0)
            at = {at.page - 1, kLastLine, at.step};
        break;
    case PatternKey::Down:
        if (at.line < kLastLine)
            ++at.line;
        else if (at.page < kPages - 1)
            at = {at.page + 1, 0, at.step};
        break;
    case PatternKey::Home:
        at.step = 0;
        break;
    case PatternKey::End:
        at.step = kSteps - 1;
        break;
    default:
        break;
    }
    return at;
}

/// The grid's cursor moves cell by cell: across the pages, down the steps.
PatternCursor gridCursorAfter(PatternCursor at, PatternKey key)
{
    switch (key) {
    case PatternKey::Left:
        at.page = std::max(0, at.page - 1);
        return at;
    case PatternKey::Right:
        at.page = std::min(kPages - 1, at.page + 1);
        return at;
    case PatternKey::Up:
        at.step = std::max(0, at.step - 1);
        return at;
    case PatternKey::Down:
        at.step = std::min(kSteps - 1, at.step + 1);
        return at;
    default:
        // Home and End act as in the diagram: the step changes, the page and line do not.
        return diagramCursorAfter(at, key);
    }
}

std::string selectionText(const std::optional<CellRange>& selection)
{
    if (!selection)
        return {};
    std::string text = "Sélection : " + words::stepCount(selection->steps()) + " × ";
    // Within one page the lines are counted. Over several, the pages are counted instead: pages 2
    // to 4 give 3.
    if (selection->firstPage == selection->lastPage)
        return text + counted(selection->lines(), "ligne", "lignes") + " de la " +
               words::pageInSentence(selection->firstPage);
    return text + counted(selection->lastPage - selection->firstPage + 1, "page", "pages");
}

} // namespace

// Builds one string of description and pattern pairs joined by "|". The first entry gathers the
// patterns of every format, then come sheets alone, each format alone, and all files.
std::string patterntexts::openFilter()
{
    std::string patterns = "*.txt";
    std::string each = "Feuilles (*.txt)";
    for (const FileFormat& format : fileFormats()) {
        patterns += " " + dialogPatterns(format);
        each += "|" + dialogFilter(format);
    }
    return "Feuilles et images (" + patterns + ")|" + each + "|Tous (*)";
}

std::span<const PatternMenu> patternEditorMenus()
{
    return kMenus;
}

PatternEditorRules::PatternEditorRules(PatternEditorView& view, PatternEditorHost& host)
    : m_view(view), m_host(host)
{
}

// A path that cannot be opened shows its error and then falls back to a new pattern, so the editor
// starts with something loaded either way.
void PatternEditorRules::start(const std::optional<std::string>& sheetPath)
{
    if (sheetPath) {
        OpenResult opened = openPatternFile(*sheetPath);
        if (opened.pattern) {
            load(std::move(*opened.pattern));
            return;
        }
        m_view.showError(opened.error);
    }
    load(newPattern());
}

void PatternEditorRules::load(OpenedPattern opened)
{
    // The cells are read before the structure is moved into m_opened below; swapping the two would
    // read from a moved-from object.
    m_pattern = Pattern(opened.cells);
    // The cells as the file gave them. standingIndices compares against this copy to tell which of
    // the file's findings still apply.
    m_baseline = m_pattern.cells();
    m_opened = std::move(opened);
    m_cursor = {};
    m_anchor.reset();
    m_selection.reset();
    // edited compares with these cells to count released holds and to feed the recipe, so they
    // must match the new pattern before its first edit.
    m_shownCells = m_pattern.cells();
    m_status.result.clear();
    m_recipe.reset();
    showAll();
}

std::string PatternEditorRules::caption() const
{
    const std::string name =
        m_opened.path.empty() ? patterntexts::kUntitled : fileNameOf(m_opened.path);
    return patterntexts::kCaptionPrefix + name + (modified() ? patterntexts::kUnsavedMark : "");
}

// A finding from the opened file stands while the cells it names still equal the baseline. It
// therefore disappears when its cell is edited and returns when the edit is undone. One that names
// no valid step stands whatever is edited.
std::vector<std::size_t> PatternEditorRules::standingIndices() const
{
    std::vector<std::size_t> standing;
    const std::vector<Finding>& findings = m_opened.findings.listed;
    const auto unchanged = [this](int page, int step) {
        return m_pattern.cell(page, step) == m_baseline[page][step];
    };
    for (std::size_t index = 0; index < findings.size(); ++index) {
        const Finding& finding = findings[index];
        bool stands = true;
        if (finding.step >= 0 && finding.step < kSteps) {
            if (finding.page >= 0 && finding.page < kPages) {
                stands = unchanged(finding.page, finding.step);
            } else {
                // A finding on a whole line of the sheet names that step on every page.
                for (int page = 0; page < kPages && stands; ++page)
                    stands = unchanged(page, finding.step);
            }
        }
        if (stands)
            standing.push_back(index);
    }
    return standing;
}

std::vector<Finding> PatternEditorRules::standingFindings() const
{
    std::vector<Finding> standing;
    for (const std::size_t index : standingIndices())
        standing.push_back(m_opened.findings.listed[index]);
    return standing;
}

bool PatternEditorRules::keyPressed(PatternKey key, bool shift, PatternArea area)
{
    m_stroke.reset(); // a drag's undo step is the last one only while nothing else edits
    // Recorded before the key is handled, because both the way the cursor moves and the range an
    // edit covers depend on the area.
    m_area = area;
    switch (key) {
    case PatternKey::Left:
    case PatternKey::Right:
    case PatternKey::Up:
    case PatternKey::Down:
    case PatternKey::Home:
    case PatternKey::End:
        moveCursor(key, shift);
        return true;
    case PatternKey::One:
        run(PatternCommand::SetOne);
        return true;
    case PatternKey::Zero:
        run(PatternCommand::SetZero);
        return true;
    case PatternKey::Space:
        run(PatternCommand::Invert);
        return true;
    case PatternKey::Star:
        run(PatternCommand::ToggleHold);
        return true;
    case PatternKey::Delete:
        edited(m_pattern.setBits(editedRange(), false));
        return true;
    }
    // Reached only for a key value the switch does not list; false tells the caller the key was
    // not used.
    return false;
}

void PatternEditorRules::moveCursor(PatternKey key, bool shift)
{
    // The anchor has to be taken before the cursor moves, or the selection would start one cell
    // late. A later shifted move keeps the same anchor, so the selection grows or shrinks from
    // there.
    if (shift && !m_anchor)
        m_anchor = m_cursor;
    m_cursor = m_area == PatternArea::Grid ? gridCursorAfter(m_cursor, key)
                                           : diagramCursorAfter(m_cursor, key);
    if (shift) {
        selectToCursor();
    } else {
        m_anchor.reset();
        m_selection.reset();
    }
    edited(false);
}

// Needs m_anchor to be set, which callers see to first. In the grid the corners are sorted and
// cover all lines: anchor page 4 step 20 with the cursor on page 2 step 5 selects pages 2 to 4,
// steps 5 to 20.
void PatternEditorRules::selectToCursor()
{
    const PatternCursor& from = *m_anchor;
    const PatternCursor& to = m_cursor;
    if (m_area == PatternArea::Grid)
        m_selection =
            CellRange::wholeSteps(std::min(from.page, to.page), std::max(from.page, to.page),
                                  std::min(from.step, to.step), std::max(from.step, to.step));
    else
        m_selection =
            CellRange::spanning(from.page, from.line, from.step, to.page, to.line, to.step);
}

void PatternEditorRules::click(const PatternCursor& cell, bool shift, PatternArea area)
{
    m_stroke.reset();
    // A plain press in the diagram only prepares a stroke: its level is the opposite of the
    // pressed bit, so pressing on a 1 will draw zeros. Nothing is written until drag reaches
    // another step.
    if (area == PatternArea::Diagram && !shift)
        m_stroke =
            Stroke{cell, !m_pattern.bit(cell.page, cell.line, cell.step), cell.step, cell.step};
    // With shift and no anchor yet, the selection starts from where the cursor was, so this must
    // come before the cursor is replaced below.
    if (shift && !m_anchor)
        m_anchor = m_cursor;
    if (!shift)
        m_anchor = cell;
    m_cursor = cell;
    m_area = area;
    if (!shift)
        m_selection.reset();
    else
        selectToCursor();
    edited(false);
}

void PatternEditorRules::release()
{
    m_stroke.reset();
}

// Needs a stroke in progress. The drawn steps only ever widen: pressed at 10, dragged to 14 and
// then back to 12, the stroke still covers 10 to 14.
void PatternEditorRules::drawTo(const PatternCursor& cell)
{
    Stroke& stroke = *m_stroke;
    stroke.firstStep = std::min(stroke.firstStep, cell.step);
    stroke.lastStep = std::max(stroke.lastStep, cell.step);
    // Drawn again over every step passed so far, in the one undo step.
    if (stroke.drawn)
        m_pattern.undo();
    const PatternCursor& line = stroke.pressed;
    // drawn records whether setBits changed something. If it did not, the next move must skip the
    // undo, which would otherwise take back an earlier edit.
    stroke.drawn = m_pattern.setBits(
        {line.page, line.page, line.line, line.line, stroke.firstStep, stroke.lastStep},
        stroke.level);
    // The cursor follows the pointer's step but stays on the pressed page and line, even when the
    // pointer strays to another.
    m_cursor = {line.page, line.line, cell.step};
    edited(true);
}

void PatternEditorRules::drag(const PatternCursor& cell, PatternArea area)
{
    // Moving within the pressed step draws nothing, so a slightly shaky click leaves the pattern
    // alone. Once something is drawn, coming back to that step still goes through drawTo.
    if (m_stroke && area == PatternArea::Diagram) {
        // Along the pressed line, wherever the pointer is above or below it.
        if (cell.step != m_stroke->pressed.step || m_stroke->drawn)
            drawTo(cell);
        return;
    }
    m_area = area;
    if (!m_anchor)
        m_anchor = m_cursor;
    m_cursor = cell;
    // Back on the anchor's cell there is no selection left. A grid cell is a page and a step, so
    // the line is ignored there; in the diagram it counts.
    const bool sameCell = area == PatternArea::Grid
                              ? m_anchor->page == cell.page && m_anchor->step == cell.step
                              : *m_anchor == cell;
    if (sameCell)
        m_selection.reset();
    else
        selectToCursor();
    edited(false);
}

void PatternEditorRules::selectPage(int page, bool extend)
{
    m_area = PatternArea::Grid;
    // Extending starts from the selection's first page: with pages 5 to 7 selected, extending to 9
    // selects 5 to 9, and extending to 2 selects 2 to 5. Without a selection, only the given page
    // is taken.
    const int from = extend && m_selection ? m_selection->firstPage : page;
    if (!extend)
        m_cursor.page = page;
    m_selection = CellRange::wholeSteps(std::min(from, page), std::max(from, page), 0, kSteps - 1);
    // The anchor goes to the start of the range, so a later shifted move or click extends from
    // there.
    m_anchor = PatternCursor{std::min(from, page), 0, 0};
    edited(false);
}

// The counterpart of selectPage for a row of the grid: the given step is taken on every page, and
// extending works from the selection's first step.
void PatternEditorRules::selectStep(int step, bool extend)
{
    m_area = PatternArea::Grid;
    const int from = extend && m_selection ? m_selection->firstStep : step;
    if (!extend)
        m_cursor.step = step;
    m_selection = CellRange::wholeSteps(0, kPages - 1, std::min(from, step), std::max(from, step));
    m_anchor = PatternCursor{0, 0, std::min(from, step)};
    edited(false);
}

void PatternEditorRules::doubleClick(const PatternCursor& cell)
{
    // The stroke prepared by the press is dropped, or a following drag would draw with a level
    // read before the bit is inverted here.
    m_stroke.reset();
    m_cursor = cell;
    m_anchor.reset();
    m_selection.reset();
    edited(m_pattern.invert(CellRange::cell(cell.page, cell.line, cell.step)));
}

// What the bit commands act on: the selection if there is one, otherwise all lines of the cursor's
// cell in the grid, or the single bit under the cursor in the diagram.
CellRange PatternEditorRules::editedRange() const
{
    if (m_selection)
        return *m_selection;
    if (m_area == PatternArea::Grid)
        return CellRange::wholeSteps(m_cursor.page, m_cursor.page, m_cursor.step, m_cursor.step);
    return CellRange::cell(m_cursor.page, m_cursor.line, m_cursor.step);
}

// A hold replaces a cell's whole value, so the selection's lines are ignored here and only its
// pages and steps count.
CellRange PatternEditorRules::editedSteps() const
{
    if (m_selection)
        return CellRange::wholeSteps(m_selection->firstPage, m_selection->lastPage,
                                     m_selection->firstStep, m_selection->lastStep);
    return CellRange::wholeSteps(m_cursor.page, m_cursor.page, m_cursor.step, m_cursor.step);
}

// Where an operation form starts out. With no selection it is the cursor's line over the whole
// page, not just the cursor's step.
CellRange PatternEditorRules::operationRange() const
{
    if (m_selection)
        return *m_selection;
    return {m_cursor.page, m_cursor.page, m_cursor.line, m_cursor.line, 0, kSteps - 1};
}

// Both the menus' state and run rely on this answer, so a command shown as disabled is also
// refused when it arrives by a shortcut.
bool PatternEditorRules::commandEnabled(PatternCommand command) const
{
    switch (command) {
    case PatternCommand::Undo:
        return m_pattern.canUndo();
    case PatternCommand::Redo:
        return m_pattern.canRedo();
    case PatternCommand::Cut:
    case PatternCommand::Copy:
        return m_selection.has_value();
    case PatternCommand::SaveAndConvert:
        return m_host.canConvert();
    default:
        return true;
    }
}

void PatternEditorRules::run(PatternCommand command)
{
    m_stroke.reset();
    // Cut and Copy dereference the selection below without testing it; this check is what
    // guarantees there is one.
    if (!commandEnabled(command))
        return;
    switch (command) {
    case PatternCommand::New:
        if (mayDiscard())
            load(newPattern());
        return;
    case PatternCommand::Open:
        if (mayDiscard())
            openFile();
        return;
    case PatternCommand::ImportCapture:
        if (mayDiscard())
            importCapture();
        return;
    case PatternCommand::Save:
        save();
        return;
    case PatternCommand::SaveAs:
        saveAs();
        return;
    case PatternCommand::SaveAndConvert:
        saveAndConvert();
        return;
    case PatternCommand::Close:
        m_view.closeWindow();
        return;
    case PatternCommand::Undo:
        // The last argument keeps edited from reporting released holds, since undo and redo merely
        // bring back an earlier state.
        edited(m_pattern.undo(), {}, true);
        return;
    case PatternCommand::Redo:
        edited(m_pattern.redo(), {}, true);
        return;
    case PatternCommand::ApplyRecipe:
        applyRecipeFile();
        return;
    case PatternCommand::SaveRecipe:
        saveRecipeFile();
        return;
    case PatternCommand::GenerateUart:
    case PatternCommand::GenerateSpi:
    case PatternCommand::GenerateI2c:
    case PatternCommand::GenerateParallel:
    case PatternCommand::GeneratePrbs:
    case PatternCommand::GenerateGray:
    case PatternCommand::GeneratePulse:
    case PatternCommand::GenerateWalk:
        // The index is the command's distance from GenerateUart: 0 for UART itself, 1 for the
        // command declared after it. The generator commands must therefore stay consecutive and in
        // the order of operationForms.
        runOperation(operationForms()[static_cast<std::size_t>(command) -
                                      static_cast<std::size_t>(PatternCommand::GenerateUart)]);
        return;
    case PatternCommand::Cut:
        // Copied before the next line clears the bits, or the clipboard would receive zeros.
        m_view.setClipboardText(m_pattern.copy(*m_selection));
        edited(m_pattern.setBits(*m_selection, false));
        return;
    case PatternCommand::Copy:
        m_view.setClipboardText(m_pattern.copy(*m_selection));
        return;
    case PatternCommand::Paste:
        paste();
        return;
    case PatternCommand::SelectAll:
        // Everything, the cursor left where it is so that nothing scrolls away.
        m_anchor = PatternCursor{};
        m_selection = CellRange::all();
        edited(false);
        return;
    case PatternCommand::SetOne:
        edited(m_pattern.setBits(editedRange(), true));
        return;
    case PatternCommand::SetZero:
        edited(m_pattern.setBits(editedRange(), false));
        return;
    case PatternCommand::Invert:
        edited(m_pattern.invert(editedRange()));
        return;
    case PatternCommand::ToggleHold:
    case PatternCommand::HoldOn:
    case PatternCommand::HoldOff:
        hold(command);
        return;
    case PatternCommand::Clock:
        // The result is dereferenced at once, so a form of exactly this name has to exist; the
        // same goes for the two cases below.
        runOperation(*findOperationForm("clock"));
        return;
    case PatternCommand::Counter:
        runOperation(*findOperationForm("counter"));
        return;
    case PatternCommand::Shift:
        runOperation(*findOperationForm("shift"));
        return;
    case PatternCommand::Fit:
        m_view.fitDiagram();
        return;
    case PatternCommand::Shortcuts:
        m_view.showShortcuts(patternEditorShortcutsText());
        return;
    case PatternCommand::UserGuide:
        m_view.openUserGuide();
        return;
    case PatternCommand::Count:
        return;
    }
}

// Pastes from the cursor's page and step, whatever is selected. The message is never empty, so it
// replaces the previous result even when the paste changed nothing, and it tells how many steps or
// columns did not fit.
void PatternEditorRules::paste()
{
    Pattern::PasteExtent extent;
    const bool changed =
        m_pattern.paste(m_cursor.page, m_cursor.step, m_view.clipboardText(), &extent);
    std::string result =
        words::stepCount(extent.steps) + (extent.steps == 1 ? " collé" : " collés");
    if (extent.stepsLeftOut > 0)
        result += ", " + std::to_string(extent.stepsLeftOut) + " hors de la page";
    if (extent.pagesLeftOut > 0)
        result += ", " + counted(extent.pagesLeftOut, "colonne", "colonnes") + " après la page 15";
    edited(changed, result);
}

void PatternEditorRules::hold(PatternCommand command)
{
    // Read once, so that the counting below covers the same cells as the change.
    const CellRange range = editedSteps();
    bool changed = false;
    if (command == PatternCommand::ToggleHold)
        changed = m_pattern.toggleHold(range);
    else
        changed = m_pattern.setHold(range, command == PatternCommand::HoldOn);
    // Counted after the change, because some of the requested holds may have been written as plain
    // values.
    int held = 0;
    for (int page = range.firstPage; page <= range.lastPage; ++page)
        for (int step = range.firstStep; step <= range.lastStep; ++step)
            held += m_pattern.held(page, step);
    const int steps = range.steps() * (range.lastPage - range.firstPage + 1);
    // Held where asked, it needs no word; steps written as values instead do.
    std::string result;
    // Only a mixed outcome is explained: 4 steps on one page with 2 held report 2 held and 2
    // written as values. All held or none held gives no message.
    if (held > 0 && held < steps)
        result = words::stepCount(held) + (held == 1 ? " maintenu" : " maintenus") + ", " +
                 counted(steps - held, "écrit", "écrits") +
                 " en valeur : un maintien après un maintien écrirait 255";
    // The user asked for the holds to change, so edited is told not to report released ones as a
    // side effect.
    edited(changed, result, true);
}

// The index refers to the list last given to the view, not to the file's findings. An index past
// its end is ignored.
void PatternEditorRules::chooseFinding(std::size_t index)
{
    if (index >= m_findings.listed.size())
        return;
    const Finding& finding = m_findings.listed[index];
    // A finding that names no single page or no step leaves that part of the cursor where it was.
    if (finding.page >= 0 && finding.page < kPages)
        m_cursor.page = finding.page;
    if (finding.step >= 0 && finding.step < kSteps)
        m_cursor.step = finding.step;
    m_anchor.reset();
    m_selection.reset();
    // Set directly because edited, called with no change and no text, leaves the existing result
    // alone.
    m_status.result = finding.message;
    edited(false);
}

void PatternEditorRules::pointerOver(const std::optional<PatternCursor>& cell)
{
    // Remembered so that setStepTime can write the pointer's text again without the pointer
    // moving.
    m_pointed = cell;
    m_status.pointer = cell ? pointerText(*cell) : std::string();
    showStatus();
}

std::string PatternEditorRules::pointerText(const PatternCursor& cell) const
{
    const int page = cell.page, step = cell.step;
    // A held cell shows the marker followed by the value in effect in parentheses, such as "*
    // (37)"; another cell shows its own number.
    const std::string value = m_pattern.held(page, step)
                                  ? "* (" + std::to_string(m_pattern.shown(page, step)) + ")"
                                  : std::to_string(m_pattern.cell(page, step));
    std::string text = laneName(cell.line) + " = " +
                       (m_pattern.bit(page, cell.line, step) ? "1" : "0") + ", valeur " + value;
    if (m_stepTime) {
        // Converted before multiplying, so the product is computed in floating point and cannot
        // overflow an integer. With steps of 10 ns, step 12 starts at 120 ns.
        const auto femtoseconds = static_cast<double>(m_stepTime->femtoseconds);
        text += ", t = " + durationText(step * femtoseconds) + " à " +
                durationText(femtoseconds) + " le " + words::kStep;
    }
    return text + " ; " + stepText(m_pattern.image(), m_findings, page, step);
}

bool PatternEditorRules::setStepTime(std::string_view text)
{
    const StepTimeField field = readStepTimeField(text);
    m_stepTime = field.stepTime;
    m_stepTimeReadable = field.readable();
    // Rewrites the status text for the cell last pointed at, so the time shown follows the new
    // step time at once.
    pointerOver(m_pointed);
    return m_stepTimeReadable;
}

std::vector<const PatternMenuItem*>
PatternEditorRules::contextMenu(const std::optional<PatternCursor>& cell, PatternArea area)
{
    m_stroke.reset();
    if (cell) {
        // Only page and step are compared, so asking for the menu on another line of the selected
        // steps keeps the selection.
        const bool inSelection = m_selection && m_selection->containsPage(cell->page) &&
                                 m_selection->containsStep(cell->step);
        if (!inSelection)
            click(*cell, false, area);
        // click has just prepared a stroke as for a drawing press; opening a menu must not leave
        // one behind.
        m_stroke.reset();
    }
    std::vector<const PatternMenuItem*> items;
    for (const PatternMenuItem& item : kEditItems) {
        // Offers the edit commands that are usable now, without undo, redo and select all. The
        // pointers refer to the static table and so stay valid after the return.
        const bool history =
            item.command == PatternCommand::Undo || item.command == PatternCommand::Redo;
        if (!history && item.command != PatternCommand::SelectAll && commandEnabled(item.command))
            items.push_back(&item);
    }
    return items;
}

bool PatternEditorRules::closeRequested()
{
    return mayDiscard();
}

// Answers whether the present pattern may be replaced or closed, asking only when there are
// unsaved changes.
bool PatternEditorRules::mayDiscard()
{
    if (!modified())
        return true;
    const std::string name =
        m_opened.path.empty() ? patterntexts::kUntitled : fileNameOf(m_opened.path);
    switch (m_view.askSaveChanges("Enregistrer les modifications de « " + name + " » ?")) {
    case SaveAnswer::Yes:
        // The answer is that of the save itself: if writing fails or the file dialog is cancelled,
        // the pattern is not discarded.
        return save();
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void PatternEditorRules::openFile()
{
    const std::optional<std::string> path = m_view.runOpenDialog();
    if (!path)
        return;
    OpenResult opened = openPatternFile(*path);
    // On failure the present pattern stays loaded, since load is reached only with a pattern in
    // hand.
    if (!opened.pattern) {
        m_view.showError(opened.error);
        return;
    }
    load(std::move(*opened.pattern));
}

void PatternEditorRules::importCapture()
{
    const std::optional<std::string> path = m_view.runCaptureOpenDialog();
    if (!path)
        return;
    // A capture may run to gigabytes: it is read off the window's thread.
    const std::string reading = std::string(capturetexts::kReading) + " " + *path;
    // Shows a failure and returns true only for work that ran to its end. A cancelled run returns
    // false without a message.
    const auto finished = [&](const WorkEnd& end) {
        if (!end.failure.empty())
            m_view.showError(end.failure);
        return !end.cancelled && end.failure.empty();
    };
    CaptureFormResult prepared;
    if (!finished(m_view.runWithProgress(reading, [&](const WorkProgress& progress) {
            prepared = captureForm(*path, progress);
        })))
        return;
    if (!prepared.form) {
        m_view.showError(prepared.error);
        return;
    }
    CaptureForm& form = *prepared.form;
    // A wrong field or mapping reopens the dialog with what the user typed.
    while (m_view.runCaptureDialog(form)) {
        const CaptureFormSettings settings = captureFormSettings(form);
        if (!settings.settings) {
            m_view.showError(settings.error);
            continue;
        }
        OpenResult imported;
        // Cancelling or failing here ends the import altogether, while a capture read without
        // yielding a pattern reopens the form below.
        if (!finished(m_view.runWithProgress(reading, [&](const WorkProgress& progress) {
                imported = importCapturePattern(form.path, *settings.settings, progress);
            })))
            return;
        if (!imported.pattern) {
            m_view.showError(imported.error);
            continue;
        }
        // A new pattern holding the capture, unsaved until the user saves it.
        const StepTable cells = imported.pattern->cells;
        // The pattern is loaded blank first, so its baseline is blank and the capture then arrives
        // through replaceAll as an edit that can be undone. Loading the cells directly would make
        // them the unmodified state.
        imported.pattern->cells = StepTable{};
        load(std::move(*imported.pattern));
        edited(m_pattern.replaceAll(cells));
        return;
    }
}

bool PatternEditorRules::save()
{
    // A pattern read from a dump has no sheet yet; its own file is never replaced.
    if (m_opened.path.empty() || m_opened.origin != PatternOrigin::Sheet)
        return saveAs();
    return saveTo(m_opened.path);
}

bool PatternEditorRules::saveAs()
{
    std::string suggested = std::string(patterntexts::kUntitled) + ".txt";
    // The proposed name for a dump keeps its path and changes the extension, "x.bin" giving
    // "x.txt". A sheet proposes its own path.
    if (m_opened.origin == PatternOrigin::Dump)
        suggested = withExtension(m_opened.path, ".txt");
    else if (!m_opened.path.empty())
        suggested = m_opened.path;
    const std::optional<std::string> path = m_view.runSaveDialog(suggested);
    // Cancelling the dialog counts as not saved, which mayDiscard and saveAndConvert depend on.
    return path && saveTo(*path);
}

bool PatternEditorRules::saveTo(const std::string& path)
{
    // Paths the save must not write over: the sheet now being converted and, for a pattern read
    // from a dump, the dump.
    std::vector<std::string> inUse;
    if (const std::optional<std::string> converted = m_host.sheetBeingConverted())
        inUse.push_back(*converted);
    if (m_opened.origin == PatternOrigin::Dump)
        inUse.push_back(m_opened.path);
    // On failure the function returns before touching any state, so the pattern keeps its path,
    // its baseline and its unsaved mark.
    if (const std::optional<std::string> failure =
            savePatternSheet(path, m_opened.header, m_pattern.cells(), inUse)) {
        m_view.showError(*failure);
        return false;
    }
    m_pattern.markSaved();
    // The baseline moves before refreshFindings runs below. With the old one, new findings on
    // edited cells would be dropped as no longer standing.
    m_baseline = m_pattern.cells();
    m_opened.origin = PatternOrigin::Sheet;
    m_opened.path = path;
    // What the sheet now says, in its plain form, is all that remains to tell.
    m_opened.findings = findSheetFindings(path).value_or(SheetFindings{});
    m_opened.note.clear();
    m_view.showNote(m_opened.note);
    refreshFindings(true);
    showCaption();
    showCommands();
    return true;
}

void PatternEditorRules::saveAndConvert()
{
    // Asked again after saving, because a dialog may have been open in the meantime. The path is
    // read only afterwards, since saving can change it.
    if (save() && m_host.canConvert())
        m_host.convertSheet(m_opened.path);
}

bool PatternEditorRules::typeCell(int page, int step, std::string_view text)
{
    // Only the text before the first tab or line break is used, so pasting "12", a tab and "13"
    // into a cell enters 12. Nothing before the break is refused, and the cursor does not move.
    const std::string_view field = text.substr(0, text.find_first_of("\t\r\n"));
    if (field.empty() || page < 0 || page >= kPages || step < 0 || step >= kSteps)
        return false;
    m_stroke.reset();
    m_area = PatternArea::Grid;
    m_cursor.page = page;
    m_cursor.step = step;
    m_anchor.reset();
    m_selection.reset();
    const bool changed = m_pattern.paste(page, step, field);
    edited(changed);
    return changed;
}

void PatternEditorRules::edited(bool changed, std::string result, bool releasesHolds)
{
    m_view.showPattern(m_pattern, m_cursor, m_selection);
    if (changed) {
        if (!releasesHolds) {
            // m_shownCells still holds the cells before this change; it is replaced only once this
            // count and the recipe have used it.
            if (const int released = releasedHolds(m_shownCells, m_pattern.cells()))
                appendPart(result,
                           words::holdCount(released) + (released == 1 ? " relâché" : " relâchés"));
        }
        // A copy, because refreshFindings replaces the list and the new hold chains are found by
        // comparing the two.
        const std::vector<Finding> before = m_findings.listed;
        refreshFindings(false);
        appendPart(result, newHoldChainText(before, m_findings.listed));
        // The pending lines are handed over and emptied in one step, so no later edit is recorded
        // with them. An edit made without an operation hands over an empty list.
        m_recipe.follow(m_pattern.revision(), m_shownCells, m_pattern.cells(),
                        std::exchange(m_pendingRecipe, {}));
        m_shownCells = m_pattern.cells();
    }
    // A cursor move brings neither a change nor a text and keeps the last message visible; a
    // change without a text clears it.
    if (changed || !result.empty())
        m_status.result = std::move(result);
    showStatus();
    showCaption();
    showCommands();
}

void PatternEditorRules::showAll()
{
    m_view.showNote(m_opened.note);
    // Forced, because the view must receive the loaded pattern's findings even when they equal the
    // previous ones.
    refreshFindings(true);
    m_view.showPattern(m_pattern, m_cursor, m_selection);
    showStatus();
    showCaption();
    showCommands();
}

void PatternEditorRules::showStatus()
{
    m_status.selection = selectionText(m_selection);
    // The pointer and cursor call this very often, so an unchanged status is not sent to the view
    // again.
    if (m_status == m_shownStatus)
        return;
    m_shownStatus = m_status;
    m_view.showStatus(m_status);
}

void PatternEditorRules::showCaption()
{
    const std::string text = caption();
    if (text == m_lastCaption)
        return;
    m_lastCaption = text;
    m_view.showCaption(text);
}

// Rebuilds the list from two sources: the file's findings that still stand, without those about
// holds, and the hold findings of the cells as they are now. Unless told to do it anyway, it
// leaves the view alone when the result is the same.
void PatternEditorRules::refreshFindings(bool always)
{
    std::vector<Finding> live;
    // The holds are the cells' own: found again from the sheet they make now.
    for (Finding& finding : standingFindings())
        if (!isHoldFinding(finding))
            live.push_back(std::move(finding));
    for (Finding& finding : patternSheetFindings(m_opened.header, m_pattern.cells()))
        if (isHoldFinding(finding))
            live.push_back(std::move(finding));
    // Sorted by step and then page, so page 9 of step 3 comes before page 0 of step 4. Being
    // stable, the sort keeps the file's findings ahead of the hold findings for the same cell.
    std::stable_sort(live.begin(), live.end(), [](const Finding& a, const Finding& b) {
        return std::pair(a.step, a.page) < std::pair(b.step, b.page);
    });
    const bool same = std::equal(live.begin(), live.end(), m_findings.listed.begin(),
                                 m_findings.listed.end(), sameFinding);
    if (same && !always)
        return;
    m_findings.listed = std::move(live);
    m_findings.total = m_findings.listed.size();
    m_view.showFindings(m_findings.listed);
}

void PatternEditorRules::showCommands()
{
    // Goes through the items of the four menus but not into submenus. The generator commands are
    // left out here, and commandEnabled answers true for them.
    for (const PatternMenu& menu : kMenus)
        for (const PatternMenuItem& item : menu.items)
            m_view.showCommandEnabled(item.command, commandEnabled(item.command));
}

void PatternEditorRules::runOperation(const OperationForm& form)
{
    // The values last accepted for this form, kept under its name and outliving a change of
    // pattern. The first use creates an empty entry, which is why initialValues is then used.
    std::vector<std::string>& remembered = m_formValues[form.name];
    std::vector<std::string> values = remembered.empty() ? initialValues(form) : remembered;
    // The place follows the present cursor or selection, overriding the remembered one; the form's
    // other settings are kept.
    placeForm(form, values, operationRange());
    // While the form is open the diagram marks the steps it will occupy.
    const auto preview = [&](const std::vector<std::string>& shown) {
        // While the values typed do not make an operation, the view goes back to showing the real
        // selection.
        const PreparedOperation prepared = prepareOperation(form, shown);
        m_view.showPattern(m_pattern, m_cursor,
                           prepared.operation ? spreadOverSelection(*prepared.operation)
                                              : m_selection);
    };
    preview(values);
    // A refused field reopens the form with what the user typed.
    while (m_view.runOperationForm(form, values, preview)) {
        PreparedOperation prepared = prepareOperation(form, values);
        if (prepared.refusal) {
            m_view.showError(refusalText(form, *prepared.refusal));
            continue;
        }
        // Stored before the loop below rewrites the page field, so the form reopens with what the
        // user entered.
        remembered = values;
        const PlannedOperation& operation = *prepared.operation;
        const CellRange cells = spreadOverSelection(operation);
        // One recipe line per page, the same operation on each.
        const int pageField = fieldIndex(form, "page");
        for (int page = cells.firstPage; page <= cells.lastPage; ++page) {
            // The index is used without testing for -1, so every form run from here needs a field
            // with the key "page".
            values[static_cast<std::size_t>(pageField)] = std::to_string(page);
            m_pendingRecipe.push_back(recipeLine(form, values));
        }
        // A range operation is applied over all the cells worked out above; a generator has no
        // applyOver and writes its own place.
        edited(operation.applyOver ? operation.applyOver(m_pattern, cells)
                                   : operation.apply(m_pattern));
        // edited takes the pending lines only when something changed. Left here after an operation
        // without effect, they would be recorded with the next edit.
        m_pendingRecipe.clear();
        return;
    }
    // The form was cancelled: the preview's marks give way to the real selection.
    m_view.showPattern(m_pattern, m_cursor, m_selection);
}

CellRange PatternEditorRules::spreadOverSelection(const PlannedOperation& operation) const
{
    // A range operation placed on a selection of several pages (whole steps)
    // acts on each of them, as the selection shows.
    CellRange cells = operation.occupied;
    // Only a form still on the selection's first page spreads: with pages 2 to 4 selected, page 2
    // in the form acts on 2 to 4, while page 7 acts on 7 alone.
    if (operation.applyOver && m_selection && m_selection->lastPage > m_selection->firstPage &&
        cells.firstPage == m_selection->firstPage)
        cells.lastPage = m_selection->lastPage;
    return cells;
}

void PatternEditorRules::applyRecipeFile()
{
    const std::optional<std::string> path = m_view.runRecipeDialog(false, {});
    if (!path)
        return;
    const std::optional<std::string> text = readRecipeText(*path);
    if (!text) {
        m_view.showError("Impossible de lire la recette " + *path);
        return;
    }
    const ParsedRecipe recipe = parseRecipe(*text);
    if (recipe.error) {
        // The message starts with path, line and column, then the reason. Nothing has been applied
        // at this point, so a recipe with an error leaves the pattern untouched.
        m_view.showError(*path + ":" + std::to_string(recipe.error->line) + ":" +
                         std::to_string(recipe.error->column) + " : " + recipe.error->message);
        return;
    }
    // Queued before edited is called, because that is where the recipe takes them over.
    for (const RecipeStep& step : recipe.steps)
        m_pendingRecipe.push_back(recipeLine(*step.form, step.values));
    // The operations run on a copy of the cells and the result is put in place by one replaceAll,
    // so the recipe counts as a single edit.
    edited(m_pattern.replaceAll(applyRecipe(m_pattern.cells(), recipe.steps)),
           counted(static_cast<int>(recipe.steps.size()), "opération appliquée",
                   "opérations appliquées"));
    m_pendingRecipe.clear();
}

void PatternEditorRules::saveRecipeFile()
{
    // A pattern at "x.txt" suggests "x.recette.txt", so by default the recipe lands beside the
    // sheet under another name.
    const std::string suggested = m_opened.path.empty()
                                      ? std::string(patterntexts::kUntitled) + ".recette.txt"
                                      : withExtension(m_opened.path, ".recette.txt");
    const std::optional<std::string> path = m_view.runRecipeDialog(true, suggested);
    if (!path)
        return;
    // Never over the pattern's own file, nor an image, nor the sheet being converted.
    std::vector<std::string> inUse = {m_opened.path};
    if (const std::optional<std::string> converted = m_host.sheetBeingConverted())
        inUse.push_back(*converted);
    if (const std::optional<std::string> refusal = saveRefusal(*path, inUse)) {
        m_view.showError(*refusal);
        return;
    }
    if (!writeWholeFile(*path, m_recipe.text()))
        m_view.showError("Impossible d'enregistrer le fichier " + *path);
}

} // namespace vellaro
