// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The pattern editor's behaviour, whatever toolkit draws it.

#include "Pattern.h"
#include "PatternEditorView.h"
#include "PatternFile.h"
#include "RecipeRecorder.h"
#include "StepTimeField.h"

#include <map>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

struct OperationForm;
struct PlannedOperation;
struct PatternMenu;

/// One item of the editor's menus. @p shortcut is spelt "Ctrl+Shift+S"; a
/// typed one ("1", "0", "Space", "*") is a key of the editing area, shown in
/// the menu but handled by keyPressed(), not an accelerator.
struct PatternMenuItem {
    PatternCommand command;
    const char* text;
    const char* shortcut; ///< "" for none
    bool typed = false;
    bool separatorBefore = false;
    /// A submenu in place of a command (whose command is then Count).
    const PatternMenu* submenu = nullptr;
};

struct PatternMenu {
    const char* title;
    std::span<const PatternMenuItem> items;
};

/// "&Feuille", "&Édition", "Affic&hage", then "&Aide".
std::span<const PatternMenu> patternEditorMenus();

namespace patterntexts {
inline constexpr const char* kCaptionPrefix = "Éditeur de motifs - ";
inline constexpr const char* kUntitled = "Sans titre";
inline constexpr const char* kUnsavedMark = " *";
inline constexpr const char* kYes = "Oui";
inline constexpr const char* kNo = "Non";
inline constexpr const char* kCancel = "Annuler";
/// The caption of the editor's message boxes.
inline constexpr const char* kBoxCaption = "Éditeur de motifs";
/// The operations' dialogs: their captions and fields.
inline constexpr const char* kClockTitle = "Horloge";
inline constexpr const char* kClockPeriod = "Période (pas) :";
inline constexpr const char* kClockHigh = "Pas à 1 par période :";
inline constexpr const char* kClockPhase = "Premier pas à 1 après (pas) :";
inline constexpr const char* kCounterTitle = "Compteur";
inline constexpr const char* kCounterStart = "Valeur de départ :";
inline constexpr const char* kCounterDirection = "Sens :";
inline constexpr const char* kCounterUp = "Croissant";
inline constexpr const char* kCounterDown = "Décroissant";
inline constexpr const char* kCounterStepsPerCount = "Pas par compte :";
inline constexpr const char* kShiftTitle = "Décaler";
inline constexpr const char* kShiftSteps = "Nombre de pas :";
inline constexpr const char* kShiftDirection = "Sens :";
inline constexpr const char* kShiftRight = "Vers la droite (plus tard)";
inline constexpr const char* kShiftLeft = "Vers la gauche (plus tôt)";
inline constexpr const char* kShiftFill = "Ce qui entre :";
inline constexpr const char* kShiftZeros = "Des 0";
inline constexpr const char* kShiftRotate = "Ce qui sort de l'autre côté";
/// The findings' list.
inline constexpr const char* kFindingsTitle = "Avertissements de la feuille";
/// The file dialogs' captions.
inline constexpr const char* kOpenTitle = "Ouvrir une feuille ou une image";
inline constexpr const char* kSaveTitle = "Enregistrer la feuille";
/// The file dialogs' filters, each "description (patterns)", separated by "|".
inline constexpr const char* kSaveFilter = "Feuilles (*.txt)|Tous (*)";
/// The recipe's file dialogs.
inline constexpr const char* kRecipeOpenTitle = "Appliquer une recette";
inline constexpr const char* kRecipeSaveTitle = "Enregistrer la recette";
inline constexpr const char* kRecipeFilter = "Recettes (*.txt *.recette)|Tous (*)";
/// Sheets and every form of the table of forms, together, then one by one.
std::string openFilter();
} // namespace patterntexts

/// What the operations' dialogs offer.
namespace patternlimits {
inline constexpr int kMaxPeriod = kSteps;
inline constexpr int kMaxPhase = kSteps - 1;
inline constexpr int kMaxCounterStart = 127;
inline constexpr int kMaxStepsPerCount = kSteps;
inline constexpr int kMaxShift = kSteps - 1;
inline constexpr int kMaxHigh = kSteps;
} // namespace patternlimits

/// The editor's rules: the pattern and where it comes from, the cursor and
/// the selection, the keys, the commands, saving and the question before
/// unsaved changes are lost. A front end forwards its window's events here and
/// draws what the view is told; everything runs on the window's thread.
///
/// Typical use by a front end:
/// - construct it with the view and the host once the widgets exist, then
///   start() with the last sheet converted, if any;
/// - each menu item to run(), its enabled state from showCommandEnabled();
/// - the editing area's keys to keyPressed(), the mouse to click(), drag()
///   and doubleClick();
/// - the close box to closeRequested(): close only when it returns true.
class PatternEditorRules {
public:
    PatternEditorRules(PatternEditorView& view, PatternEditorHost& host);

    /// Opens @p sheetPath, or a new pattern when none is given or it cannot be opened.
    void start(const std::optional<std::string>& sheetPath);

    /// A key of the diagram or the grid; false when it means nothing there.
    bool keyPressed(PatternKey key, bool shift, PatternArea area = PatternArea::Diagram);
    void run(PatternCommand command);
    bool commandEnabled(PatternCommand command) const;

    /// The pointer on a cell: pressed (extending the selection with Shift),
    /// dragged while pressed, released, double-clicked (inverts that bit). In
    /// the diagram a drag without Shift draws: the steps passed over on the
    /// pressed line take the level opposite to the pressed one's, one undo step
    /// for the whole drag; with Shift, or in the grid, a drag selects.
    void click(const PatternCursor& cell, bool shift, PatternArea area = PatternArea::Diagram);
    void drag(const PatternCursor& cell, PatternArea area = PatternArea::Diagram);
    void doubleClick(const PatternCursor& cell);
    void release();
    /// A grid header pressed: the whole page, or the step on every page;
    /// with @p extend from the selection's other corner, as Shift+click does.
    void selectPage(int page, bool extend);
    void selectStep(int step, bool extend);
    /// A value typed into the grid's cell (@p page, @p step): read as a
    /// sheet's field is, up to its first tab or line end; one undo step, the
    /// cursor on that cell. Nothing typed changes nothing.
    bool typeCell(int page, int step, std::string_view text);

    /// The finding at @p index of the list shown was chosen: the cursor goes to
    /// its cell (its step on the cursor's page when it names no page).
    void chooseFinding(std::size_t index);
    /// The pointer is over @p cell of the diagram or the grid, or over none.
    void pointerOver(const std::optional<PatternCursor>& cell);

    /// The step time field's text ("250 ns", "2,5 ms"; kDefaultStepTime at
    /// first), read as the Chronogramme's is; false when it is not a duration,
    /// and then, as when it is empty, the cell under the pointer is told
    /// without its time.
    bool setStepTime(std::string_view text);
    const std::optional<StepTime>& stepTime() const { return m_stepTime; }
    bool stepTimeReadable() const { return m_stepTimeReadable; }

    /// The context menu asked for over @p cell of @p area (none: off the cells):
    /// the Édition items that act on what is selected, the cursor first moved
    /// onto @p cell when it lies outside the selection.
    std::vector<const PatternMenuItem*> contextMenu(const std::optional<PatternCursor>& cell,
                                                    PatternArea area);

    /// Asks about unsaved changes; true when the window may close.
    bool closeRequested();
    /// A conversion of the main window started or ended: what is offered changes.
    void conversionStateChanged() { showCommands(); }
    /// Whether closing now would lose changes.
    bool modified() const { return m_pattern.modified(); }

    const Pattern& pattern() const { return m_pattern; }
    const PatternCursor& cursor() const { return m_cursor; }
    const std::optional<CellRange>& selection() const { return m_selection; }
    const std::string& path() const { return m_opened.path; }
    std::string caption() const;
    /// The opened sheet's findings whose cells have not been edited.
    std::vector<Finding> standingFindings() const;
    /// The findings as the pattern stands: those of the opened sheet still
    /// standing, and the holds the cells make now (a hold at step 0, a hold
    /// after a hold), as the saved sheet would have them; in the order of the steps.
    const SheetFindings& findings() const { return m_findings; }
    const PatternStatus& status() const { return m_status; }

private:
    std::vector<std::size_t> standingIndices() const;
    /// Finds the findings again; shows them when they changed or @p always.
    void refreshFindings(bool always);
    /// Takes @p opened as the pattern, cursor at its start.
    void load(OpenedPattern opened);
    /// Asks before unsaved changes go; false when the user would rather keep them.
    bool mayDiscard();
    bool save();
    bool saveAs();
    bool saveTo(const std::string& path);
    void saveAndConvert();
    void openFile();
    /// Asks for a capture and how to sample it; opens it as a new, unsaved pattern.
    void importCapture();
    /// An operation through its form, its steps previewed; one undo step.
    void runOperation(const OperationForm& form);
    /// The cells @p operation acts on: spread over every page of a selection
    /// of several pages when it is a range operation placed on its first.
    CellRange spreadOverSelection(const PlannedOperation& operation) const;
    /// Every operation of a recipe file, as one undo step.
    void applyRecipeFile();
    /// The operations done since opening, as a recipe file.
    void saveRecipeFile();

    void moveCursor(PatternKey key, bool shift);
    /// The selection from the anchor to the cursor, as @p area selects.
    void selectToCursor();
    /// The selection, or the cursor's cell.
    CellRange editedRange() const;
    /// The selected steps, or the cursor's step, on every line of their pages.
    CellRange editedSteps() const;
    /// The selection, or the cursor's line over every step of its page.
    CellRange operationRange() const;

    /// After an edit: the cells, the findings, the caption, the menus, and in
    /// the status line @p result with what the edit did besides (holds it
    /// released unless @p releasesHolds, a hold chain it began).
    void edited(bool changed, std::string result = {}, bool releasesHolds = false);
    void paste();
    void hold(PatternCommand command);
    void showStatus();
    /// The status line's part for the cell under the pointer, at the step time set.
    std::string pointerText(const PatternCursor& cell) const;
    void showAll();
    void showCommands();
    void showCaption();

    PatternEditorView& m_view;
    PatternEditorHost& m_host;
    Pattern m_pattern;
    OpenedPattern m_opened;
    /// The cells as opened or last saved: a finding stands while its cells match.
    StepTable m_baseline{};
    PatternCursor m_cursor;
    std::optional<PatternCursor> m_anchor; ///< the selection's other corner
    std::optional<CellRange> m_selection;
    /// Where the last key or press acted: what the cursor edits without a selection.
    PatternArea m_area = PatternArea::Diagram;
    /// A drawing drag: the line pressed, the level it draws, the steps passed over.
    struct Stroke {
        PatternCursor pressed;
        bool level = false;
        int firstStep = 0;
        int lastStep = 0;
        bool drawn = false; ///< whether it made an undo step (redrawn in place)
    };
    std::optional<Stroke> m_stroke;
    void drawTo(const PatternCursor& cell);
    std::string m_lastCaption;
    SheetFindings m_findings;
    /// The cells as the last edit left them, to tell what the next one changed.
    StepTable m_shownCells{};
    PatternStatus m_status;
    PatternStatus m_shownStatus;
    std::optional<PatternCursor> m_pointed; ///< the cell under the pointer
    std::optional<StepTime> m_stepTime = StepTime{};
    bool m_stepTimeReadable = true;
    RecipeRecorder m_recipe;
    /// The recipe lines of the edit being made, when it is an operation or a recipe.
    std::vector<std::string> m_pendingRecipe;
    /// What each form was last accepted with, by operation.
    std::map<std::string, std::vector<std::string>> m_formValues;
};

} // namespace vellaro
