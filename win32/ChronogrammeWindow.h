// SPDX-License-Identifier: MIT
#pragma once

#include "ChronogrammeRules.h"
#include "ChronogrammeView.h"
#include "DiagramArea.h"
#include "FindingListView.h"
#include "JobListener.h"
#include "SheetFindings.h"
#include "StepTimeField.h"
#include "WindowProcedure.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vellaro::win32 {

/// The "Chronogramme" window: the timing diagram of the last image converted,
/// the hovered step's details, the cursors and the sheet's findings, wired to
/// ChronogrammeRules and painted with GDI from their paint plan. Not modal;
/// closing it only hides it, and it follows each conversion it is handed,
/// open or not.
class ChronogrammeWindow : private ChronogrammeView {
public:
    /// The child controls' ids, for GetDlgItem.
    static constexpr int kImageNameId = 101;
    static constexpr int kPageChoiceId = 102;
    static constexpr int kStepDetailsId = 103;
    static constexpr int kFindingsTitleId = 104;
    static constexpr int kFindingListId = 105;
    static constexpr int kFitId = 106;
    static constexpr int kStepTimeId = 107;
    static constexpr int kRulerInTimeId = 108;
    static constexpr int kSaveId = 109;
    static constexpr int kCursorsId = 110;
    static constexpr int kDiagramAreaId = 111;
    /// The command of "Aide › Guide de l'utilisateur".
    static constexpr int kUserGuideId = 112;

    /// @p owner keeps it above the main window; @p font is the forms' font.
    /// Throws std::runtime_error when a window cannot be made.
    ChronogrammeWindow(HINSTANCE instance, HWND owner, HFONT font);
    ChronogrammeWindow(const ChronogrammeWindow&) = delete;
    ChronogrammeWindow& operator=(const ChronogrammeWindow&) = delete;
    ~ChronogrammeWindow() override;

    HWND handle() const { return m_window; }

    /// Shows @p outcome's image; @p findings are the sheet's, null when it
    /// could not be read again.
    void showConversion(const ConversionOutcome& outcome, const SheetFindings* findings);
    /// Shows the window, beside its owner on the same screen the first time,
    /// or brings it forward.
    void open();
    /// Brings the findings' list forward with its first finding chosen.
    void focusFindings();

    /// Shows one page (0..15) or all of them (kAllPages), as the page choice does.
    void choosePage(int page);
    /// Chooses the finding at @p index in the list, as a click on it does.
    void chooseFinding(int index);

    ChronogrammeRules& rules() { return m_rules; }
    const DiagramViewport& viewport() const { return m_rules.viewport(); }
    /// Paints the diagram area, as it appears, into @p dc at (0, 0).
    void paintDiagram(HDC dc) const;
    /// The diagram area's own window (scroll bars, wheel, keys, hover).
    HWND diagramArea() const { return m_area->handle(); }

    /// Answers the save dialog in place of a person (for tests): the path and
    /// kind chosen, or nothing for a cancel. Empty: the dialog runs.
    using SaveAnswer = std::function<std::optional<std::pair<std::string, ChronogrammeFile>>()>;
    void setSaveAnswer(SaveAnswer answer) { m_saveAnswer = std::move(answer); }
    /// "Enregistrer le chronogramme…".
    void saveChronogramme();

private:
    friend LRESULT CALLBACK windowProcedure<ChronogrammeWindow>(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK forwardKeys(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR self);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    /// A key meant for the diagram from @p from, any control of the window; true when taken.
    bool diagramKey(HWND from, UINT message, WPARAM wParam);
    bool keptByControl(HWND control, WPARAM key) const;

    void showImageCaption(const std::string& text) override;
    void showFindings(const std::string& title, const std::vector<Finding>& listed) override;
    void showPageChoice(int page) override;
    void showStepDetails(const std::string& text) override;
    void showCursors(const std::string& text) override;
    void showDiagram() override;
    void showError(const std::string& message, const std::string& caption) override;

    /// A tool of the row under the image's name, as wide as its text needs.
    struct ToolPlace {
        HWND control;
        int width;
        int dy;
        int height;
    };
    std::vector<ToolPlace> toolPlaces() const;
    int toolsWidth() const;
    /// The frame's least size: every tool whole, the diagram still shown.
    POINT minimumSize() const;
    void createControls();
    void layout();
    void stepTimeEdited();

    HINSTANCE m_instance;
    HWND m_owner;
    HFONT m_font;
    HFONT m_boldFont = nullptr;
    HICON m_smallIcon = nullptr;
    HWND m_window = nullptr;
    std::unique_ptr<DiagramArea> m_area;
    HWND m_imageName = nullptr;
    HWND m_pageChoice = nullptr;
    HWND m_fit = nullptr;
    HWND m_stepTimeLabel = nullptr;
    std::unique_ptr<StepTimeField> m_stepTimeField;
    HWND m_stepTime = nullptr; ///< its edit control
    HWND m_rulerInTime = nullptr;
    HWND m_save = nullptr;
    HWND m_stepDetails = nullptr;
    HWND m_cursors = nullptr;
    HWND m_findingsTitle = nullptr;
    std::unique_ptr<FindingListView> m_findingList;
    /// The control that had the keyboard when the window was last left.
    FocusKeeper m_focus;
    bool m_placed = false;
    bool m_fillingList = false;
    SaveAnswer m_saveAnswer;

    ChronogrammeRules m_rules{*this};
};

} // namespace vellaro::win32
