// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What the pattern editor's rules need of a front end's widgets, and of the
/// main window that converts.

#include "BackgroundWork.h"
#include "Pattern.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

struct CaptureForm;
struct Finding;
struct OperationForm;

/// The editor's commands: its menus' items, in the order the menus show them.
enum class PatternCommand {
    // Feuille
    New,
    Open,
    ImportCapture,
    Save,
    SaveAs,
    SaveAndConvert,
    Close,
    // Édition
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    SetOne,
    SetZero,
    Invert,
    ToggleHold,
    HoldOn,
    HoldOff,
    Clock,
    Counter,
    Shift,
    // Affichage
    Fit,
    // Feuille, after Enregistrer et transformer
    ApplyRecipe,
    SaveRecipe,
    // Édition › Générer, in the order of operationForms()
    GenerateUart,
    GenerateSpi,
    GenerateI2c,
    GenerateParallel,
    GeneratePrbs,
    GenerateGray,
    GeneratePulse,
    GenerateWalk,
    // Aide
    UserGuide,
    Shortcuts,
    /// Not a command: how many there are, so a front end's range of ids follows the list.
    Count,
};

/// The keys the editor answers to; each front end maps its own key codes.
enum class PatternKey { Left, Right, Up, Down, Home, End, One, Zero, Space, Star, Delete };

/// Where a key or the pointer acts. In the diagram the cursor is one signal
/// line of a step and the arrows go line by line; in the grid of numbers it is
/// a whole cell (every line of a page's step), the arrows go cell by cell
/// (Down the next step, Right the next page), as a spreadsheet's do.
enum class PatternArea { Diagram, Grid };

/// The answers of the question asked before unsaved changes are lost.
enum class SaveAnswer { Yes, No, Cancel };

/// The cell under the cursor: a page, a signal line d0 to d6, a step.
struct PatternCursor {
    int page = 0;
    int line = 0;
    int step = 0;
    friend bool operator==(const PatternCursor&, const PatternCursor&) = default;
};

/// The editor's status line, each part empty when it has nothing to tell.
struct PatternStatus {
    std::string pointer;   ///< the cell under the pointer: page, step, line, value, address, byte
    std::string selection; ///< the selection's size
    std::string result;    ///< what the last operation did beyond what was asked
    friend bool operator==(const PatternStatus&, const PatternStatus&) = default;
};

/// The pattern editor's window as the rules drive it. Every call comes on the
/// window's thread. Texts are UTF-8; paths are spelt the platform's way.
class PatternEditorView {
public:
    virtual ~PatternEditorView() = default;

    virtual void showCaption(const std::string& text) = 0;
    /// The cells, the image, the cursor or the selection changed: the diagram
    /// and the grid of numbers show them again, the cursor's cell in sight.
    virtual void showPattern(const Pattern& pattern, const PatternCursor& cursor,
                             const std::optional<CellRange>& selection) = 0;
    /// The pattern's findings as they stand after the last edit, in the order
    /// of the steps: rows of findingListRow(), marks on the diagram.
    virtual void showFindings(const std::vector<Finding>& findings) = 0;
    /// The status line changed.
    virtual void showStatus(const PatternStatus& status) { (void)status; }
    /// A line above the pattern: what opening did (empty for none).
    virtual void showNote(const std::string& text) = 0;
    virtual void showCommandEnabled(PatternCommand command, bool enabled) = 0;

    /// Modal; @p question is asked with the buttons "Oui", "Non" and "Annuler";
    /// closing the box answers Cancel.
    virtual SaveAnswer askSaveChanges(const std::string& question) = 0;
    /// A modal box with the error icon and an OK button.
    virtual void showError(const std::string& message) = 0;
    /// Runs @p body off the window's thread while a modal box shows @p text,
    /// its progress and "Annuler"; returns once the body has returned.
    virtual WorkEnd runWithProgress(const std::string& text, const BackgroundWork::Body& body)
    {
        (void)text;
        return runInPlace(body);
    }
    /// The file dialogs; nothing when cancelled.
    virtual std::optional<std::string> runOpenDialog() = 0;
    virtual std::optional<std::string> runSaveDialog(const std::string& suggestedPath) = 0;
    /// The file dialog that picks a capture, then the import dialog filled with
    /// @p form (signals shown, fields editable); nothing or false when
    /// cancelled. A front end without them imports nothing.
    virtual std::optional<std::string> runCaptureOpenDialog() { return std::nullopt; }
    virtual bool runCaptureDialog(CaptureForm& /*form*/) { return false; }
    /// An operation's form (OperationForms.h) filled with @p values, spelt as
    /// a recipe spells them; @p changed is told the values whenever a field
    /// changes, so the diagram previews what the operation will occupy. False
    /// when cancelled. A front end without forms runs none.
    virtual bool runOperationForm(const OperationForm& /*form*/,
                                  std::vector<std::string>& /*values*/,
                                  const std::function<void(const std::vector<std::string>&)>&
                                  /*changed*/)
    {
        return false;
    }
    /// The file dialog of a recipe to apply, or to save as @p suggestedPath;
    /// nothing when cancelled.
    virtual std::optional<std::string> runRecipeDialog(bool /*save*/,
                                                       const std::string& /*suggestedPath*/)
    {
        return std::nullopt;
    }

    /// The diagram shows all 256 steps across its width again.
    virtual void fitDiagram() {}
    /// "Aide › Raccourcis clavier": a box listing @p text, a key or gesture a line.
    virtual void showShortcuts(const std::string& text) { (void)text; }

    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string clipboardText() = 0;
    /// Closes the window the platform's way, which asks closeRequested() first.
    virtual void closeWindow() = 0;
    /// Opens the user guide the platform's way (see findUserGuide), or says
    /// in an error box why it cannot.
    virtual void openUserGuide() = 0;
};

/// What the editor needs of the main window: its conversion job.
class PatternEditorHost {
public:
    virtual ~PatternEditorHost() = default;
    /// Whether a conversion may start now (none is running).
    virtual bool canConvert() const = 0;
    /// Converts @p sheetPath exactly as "Ouvrir" would.
    virtual void convertSheet(const std::string& sheetPath) = 0;
    /// The sheet a running conversion reads, which a save must not replace.
    virtual std::optional<std::string> sheetBeingConverted() const = 0;
};

} // namespace vellaro
