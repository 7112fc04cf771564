#pragma once

#include "DiagramViewport.h"
#include "JobListener.h"
#include "SheetFindings.h"

#include <windows.h>

#include <optional>
#include <string>

namespace vellaro::win32 {

/// The "Chronogramme" window: the timing diagram of the last image converted,
/// painted with GDI from the core's description, the hovered step's details and
/// the sheet's findings. Not modal; closing it only hides it, and it follows
/// each conversion it is handed, open or not.
class ChronogrammeWindow {
public:
    /// The child controls' ids, for GetDlgItem.
    static constexpr int kImageNameId = 101;
    static constexpr int kPageChoiceId = 102;
    static constexpr int kStepDetailsId = 103;
    static constexpr int kFindingsTitleId = 104;
    static constexpr int kFindingListId = 105;

    /// @p owner keeps it above the main window; @p font is the forms' font.
    ChronogrammeWindow(HINSTANCE instance, HWND owner, HFONT font);
    ChronogrammeWindow(const ChronogrammeWindow&) = delete;
    ChronogrammeWindow& operator=(const ChronogrammeWindow&) = delete;
    ~ChronogrammeWindow();

    HWND handle() const { return m_window; }

    /// Shows @p outcome's image; @p findings are the sheet's, null when it
    /// could not be read again.
    void showConversion(const ConversionOutcome& outcome, const SheetFindings* findings);
    /// Shows the window, or brings it forward.
    void open();
    /// Brings the findings' list forward with its first finding chosen.
    void focusFindings();

    /// Shows one page (0..15) or all of them (-1), as the page choice does.
    void choosePage(int page);
    /// Chooses the finding at @p index in the list, as a click on it does.
    void chooseFinding(int index);

    const DiagramViewport& viewport() const { return m_viewport; }
    /// Paints the diagram area, as it appears, into @p dc at (0, 0).
    void paintDiagram(HDC dc) const;
    /// The diagram area's own window (scroll bars, wheel, keys, hover).
    HWND diagramArea() const { return m_diagramArea; }

private:
    static LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK areaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT frameMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT areaMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    void layout();
    void rebuildDiagram();
    void fillFindingList();
    void showFinding(int index);
    void showDetails(const std::optional<DiagramCell>& cell);
    void viewportChanged();
    void scrollMessage(int bar, WPARAM wParam);
    int shownPage() const;

    HINSTANCE m_instance;
    HFONT m_font;
    HFONT m_boldFont = nullptr;
    HWND m_window = nullptr;
    HWND m_imageName = nullptr;
    HWND m_pageChoice = nullptr;
    HWND m_diagramArea = nullptr;
    HWND m_stepDetails = nullptr;
    HWND m_findingsTitle = nullptr;
    HWND m_findingList = nullptr;
    /// The control that had the keyboard when the window was last left.
    HWND m_lastFocus = nullptr;

    std::optional<ConversionOutcome> m_outcome;
    SheetFindings m_findings;
    DiagramViewport m_viewport;
    std::optional<DiagramCell> m_hovered;
    bool m_trackingLeave = false;
};

} // namespace vellaro::win32
