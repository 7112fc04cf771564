// SPDX-License-Identifier: MIT
#pragma once

#include "DiagramArea.h"
#include "DiagramViewport.h"
#include "FindingListView.h"
#include "PatternDiagramDriver.h"
#include "PatternGrid.h"
#include "PatternEditorRules.h"
#include "PatternEditorView.h"
#include "SheetFindings.h"
#include "StepTimeField.h"
#include "WindowProcedure.h"

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace vellaro::win32 {

/// The "Éditeur de motifs" on Windows: the pattern drawn with GDI from the
/// diagram's paint plan, the grid of numbers beside it, the findings below,
/// its Feuille and Édition menus, over PatternEditorRules. Not modal; it
/// converts through the main window's job. Closed, its window is gone.
class TEditeurMotifs final : private PatternEditorView {
public:
    /// The child controls' ids, for GetDlgItem.
    static constexpr int kNoteId = 201;
    static constexpr int kDiagramId = 202;
    static constexpr int kGridId = 203;
    static constexpr int kFindingsId = 204;
    static constexpr int kCellEditId = 205;
    static constexpr int kStatusId = 206;
    static constexpr int kPageChoiceId = 207;
    static constexpr int kStepTimeId = 208;
    /// Menu command ids: kFirstCommand + the PatternCommand's value.
    static constexpr int kFirstCommand = 40000;

    TEditeurMotifs(HINSTANCE instance, HWND owner, HFONT font, PatternEditorHost& host);
    TEditeurMotifs(const TEditeurMotifs&) = delete;
    TEditeurMotifs& operator=(const TEditeurMotifs&) = delete;
    ~TEditeurMotifs() override;

    /// Null once the window was closed.
    HWND handle() const { return m_window; }
    /// Opens @p sheetPath, or a new pattern.
    void start(const std::optional<std::string>& sheetPath);
    /// Shows the window, or brings it forward.
    void open();
    /// Asks about unsaved changes; true when the window may go.
    bool mayClose();
    void conversionStateChanged();

    PatternEditorRules& rules() { return *m_rules; }
    HWND diagramArea() const { return m_area->handle(); }
    HWND grid() const { return m_grid->handle(); }
    const DiagramViewport& viewport() const { return m_driver->viewport(); }
    /// Paints the diagram area, as it appears, into @p dc at (0, 0).
    void paintDiagram(HDC dc) const;

private:
    friend LRESULT CALLBACK windowProcedure<TEditeurMotifs>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    /// A key for the rules, from the diagram or the grid; true when taken.
    bool editingKey(UINT message, WPARAM wParam, PatternArea area);
    /// The Édition items for @p cell of @p area, at @p screen; the one chosen is run.
    void runContextMenu(const std::optional<PatternCursor>& cell, PatternArea area, POINT screen);

    void createMenus();
    /// The popup of @p menu, its submenus within, its shortcuts added to @p keys.
    HMENU createPopup(const PatternMenu& menu, std::vector<ACCEL>& keys);
    void createControls();
    void layout();
    /// The diagram from @p top down to @p bottom, @p width wide, with the
    /// findings list under it when it is @p listed.
    void placeDiagramAndFindings(int top, int width, int bottom, bool listed);
    bool findingListShown() const;
    /// The frame's least size, at which the diagram is still shown.
    POINT minimumSize() const;

    // What the rules show and ask for.
    void showCaption(const std::string& text) override;
    void showPattern(const Pattern& pattern, const PatternCursor& cursor,
                     const std::optional<CellRange>& selection) override;
    void showFindings(const std::vector<Finding>& findings) override;
    void showStatus(const PatternStatus& status) override;
    void fitDiagram() override;
    void showNote(const std::string& text) override;
    void showCommandEnabled(PatternCommand command, bool enabled) override;
    SaveAnswer askSaveChanges(const std::string& question) override;
    void showError(const std::string& message) override;
    std::optional<std::string> runOpenDialog() override;
    std::optional<std::string> runSaveDialog(const std::string& suggestedPath) override;
    std::optional<std::string> runCaptureOpenDialog() override;
    bool runOperationForm(
        const OperationForm& form, std::vector<std::string>& values,
        const std::function<void(const std::vector<std::string>&)>& changed) override;
    std::optional<std::string> runRecipeDialog(bool save,
                                               const std::string& suggestedPath) override;
    bool runCaptureDialog(CaptureForm& form) override;
    WorkEnd runWithProgress(const std::string& text, const BackgroundWork::Body& body) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override;
    void closeWindow() override;
    void openUserGuide() override;
    void showShortcuts(const std::string& list) override;

    HINSTANCE m_instance;
    HFONT m_font;
    HFONT m_boldFont = nullptr;
    HWND m_window = nullptr;
    HMENU m_menu = nullptr;
    HACCEL m_shortcuts = nullptr;
    HWND m_note = nullptr;
    std::unique_ptr<DiagramArea> m_area;
    std::unique_ptr<PatternGrid> m_grid;
    std::unique_ptr<FindingListView> m_findingList;
    HWND m_statusBar = nullptr;
    std::array<std::string, 3> m_statusTexts;
    bool m_statusShown = false;
    HWND m_diagramTip = nullptr;
    std::string m_tippedPointer;
    HWND m_pageChoice = nullptr;
    HWND m_stepTimeLabel = nullptr;
    std::unique_ptr<StepTimeField> m_stepTime;
    /// The gap between the diagram and the grid, which moves the grid's edge.
    RECT m_splitter{};
    bool m_splitting = false;
    int m_splitGrab = 0;

    std::unique_ptr<PatternEditorRules> m_rules;
    std::unique_ptr<PatternDiagramDriver> m_driver;
    std::wstring m_lastFolder;
};

} // namespace vellaro::win32
