// SPDX-License-Identifier: MIT
#include "ChronogrammeWindow.h"

#include "ChildControl.h"
#include "ChronogrammeTexts.h"
#include "DiagramArea.h"
#include "ErrorBox.h"
#include "FindingListView.h"
#include "FrameLayout.h"
#include "KeyBindings.h"
#include "OpenDialog.h"
#include "PlanPainter.h"
#include "UserGuideLauncher.h"
#include "WideText.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vellaro::win32 {
namespace {

constexpr wchar_t kFrameClass[] = L"VellaroChronogramme";
constexpr char kCannotCreate[] = "Impossible de créer la fenêtre Chronogramme";

constexpr int kMargin = 6;
constexpr int kPageChoiceWidth = 150;
constexpr int kRowHeight = 24;
constexpr int kTextLineHeight = 16;
constexpr int kFindingListHeight = 150;
constexpr int kLeastListHeight = 60;
constexpr int kToolGap = 6;
// The tools start at 6 + 24 + 2 = 32 and the diagram at 32 + 24 + 4 = 60, counted from the top of
// the client area.
constexpr int kToolsTop = kMargin + kRowHeight + 2;
constexpr int kAreaTop = kToolsTop + kRowHeight + 4;
/// The step details, the cursors and the findings' title, between the diagram and the list.
constexpr int kBelowArea = 4 + 3 * kTextLineHeight + 2 + 6 + 2;
/// The ruler, one page's lanes and a scroll bar.
constexpr int kLeastAreaHeight = 140;
} // namespace

// The controls are built inside CreateWindowExW, while it handles WM_CREATE, so whatever they use
// (the common control classes, the window class, the bold font) has to be ready before that call.
ChronogrammeWindow::ChronogrammeWindow(HINSTANCE instance, HWND owner, HFONT font)
    : m_instance(instance), m_owner(owner), m_font(font)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Shared icons belong to the system, so neither this one nor m_smallIcon is destroyed by the
    // window.
    HICON icon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON), LR_SHARED));
    m_smallIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    const auto arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    registerWindowClass(instance, kFrameClass, &windowProcedure<ChronogrammeWindow>, arrow,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon, m_smallIcon,
                        kCannotCreate);
    // The bold font is the window's font with another weight. It is made before the window because
    // createControls() hands it to the diagram area. If the font cannot be described, m_boldFont
    // is left as it was, which is why it is tested before it is deleted.
    LOGFONTW bold{};
    if (GetObjectW(font, sizeof bold, &bold) != 0) {
        bold.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirectW(&bold);
    }
    // The window owns its menu from here on, and destroys it with itself.
    HMENU menus = createHelpMenuBar(kUserGuideId);
    // The result is not used: createControls() needs m_window during this very call, so the handle
    // has to be in place before WM_CREATE arrives. The style lacks WS_VISIBLE, so the window stays
    // hidden until open().
    CreateWindowExW(0, kFrameClass, widen(kChronogrammeTitle).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, 1000, 680, owner, menus, instance, this);
    if (m_window == nullptr)
        DestroyMenu(menus);
    // A destructor does not run for an object whose constructor throws, so the window and the font
    // are released here by hand.
    if (m_window == nullptr || !m_area) {
        if (m_window != nullptr)
            DestroyWindow(m_window);
        if (m_boldFont != nullptr)
            DeleteObject(m_boldFont);
        throw std::runtime_error(kCannotCreate);
    }
    // The label exists from here on; it starts with the text for three absent values.
    showCursors(cursorsText(std::nullopt, std::nullopt, std::nullopt));
}

ChronogrammeWindow::~ChronogrammeWindow()
{
    // The window goes before the font, since the diagram area inside it was given that font.
    if (m_window != nullptr)
        DestroyWindow(m_window);
    if (m_boldFont != nullptr)
        DeleteObject(m_boldFont);
}

// Turns window messages into calls on m_rules or on the methods below. A case that returns has
// dealt with its message; one that breaks leaves it to DefWindowProcW.
LRESULT ChronogrammeWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        try {
            createControls();
        } catch (const std::exception&) {
            return -1; // CreateWindowExW fails, and the constructor says so
        }
        layout(); // a window created hidden gets no WM_SIZE until it is shown
        return 0;
    case WM_SIZE:
        layout();
        return 0;
    case WM_GETMINMAXINFO:
        // Sets the smallest size the user can drag the frame to; minimumSize() measures the tools
        // afresh each time.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = minimumSize();
        return 0;
    case WM_CTLCOLOREDIT:
        // lParam is the edit control and wParam its device context. When the field gives no brush,
        // the default colours apply.
        if (HBRUSH red = m_stepTimeField->colours(reinterpret_cast<HWND>(lParam),
                                                  reinterpret_cast<HDC>(wParam)))
            return reinterpret_cast<LRESULT>(red);
        break;
    case WM_CLOSE:
        ShowWindow(m_window, SW_HIDE); // kept for the next opening, still following conversions
        return 0;
    case WM_ACTIVATE:
        m_focus.activated(m_window, wParam, m_area->handle());
        return 0;
    case WM_KEYDOWN:
    // These arrive here when the frame itself has the focus; keys typed in a child control come
    // through forwardKeys() or the diagram area's hook.
    case WM_CHAR:
        if (diagramKey(m_window, message, wParam))
            return 0;
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kPageChoiceId:
            // A combo box also reports opening, closing and focus changes under this id; a new
            // selection is what changes the page.
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                m_rules.choosePage(chosenPage(m_pageChoice));
            }
            return 0;
        case kFitId:
            // The button takes the same path as the diagram's keys, so both have the same effect.
            m_rules.press(DiagramKey::Fit);
            return 0;
        case kStepTimeId:
            if (HIWORD(wParam) == EN_CHANGE)
                stepTimeEdited();
            return 0;
        case kRulerInTimeId:
            m_rules.setRulerInTime(SendMessageW(m_rulerInTime, BM_GETCHECK, 0, 0) == BST_CHECKED);
            return 0;
        case kSaveId:
            saveChronogramme();
            return 0;
        case kUserGuideId:
            openUserGuide(m_window);
            return 0;
        default:
            break;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The list gets the first look at each notification. It is tested because m_findingList
        // stays empty until its constructor has returned.
        if (m_findingList && m_findingList->answer(*header))
            return 0;
        // While m_fillingList is set, selection changes come from the program and must not be
        // taken for a choice by the user.
        if (header->idFrom != kFindingListId || m_fillingList)
            break;
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Moving from row 2 to row 5 reports both rows. Row 2 loses the selected state and is
            // passed over, row 5 gains it and is chosen; a change of focus alone does nothing.
            if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
                m_rules.chooseFinding(static_cast<std::size_t>(change->iItem));
        } else if (header->code == LVN_ITEMACTIVATE) {
            // A double-click or Enter on a row that is already selected changes no state, so it is
            // chosen again here. A negative item is no row, and it would become a huge index as a
            // std::size_t.
            const int item = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
            if (item >= 0)
                m_rules.chooseFinding(static_cast<std::size_t>(item));
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

// Tries the window's shortcuts in a fixed order and returns true when the key was used; the
// callers then keep the message from the control. The parameter from is the window that had the
// key, which matters for the scrolling keys at the end.
bool ChronogrammeWindow::diagramKey(HWND from, UINT message, WPARAM wParam)
{
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        // Posted rather than sent, so the window is hidden after the key message has been dealt
        // with. It takes the same path as the close box.
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        return true;
    }
    if (message == WM_KEYDOWN && wParam == VK_F1) {
        showShortcutsBox(m_window, chronogrammeShortcutsText());
        return true;
    }
    // Characters, not key codes: "+", "-" and "0" sit on different keys from
    // one keyboard layout to the next.
    if (message == WM_CHAR) {
        // Every WM_CHAR ends in this branch, with or without a match, so the tests further down
        // see key presses alone.
        const std::optional<DiagramKey> key = diagramCharacterKey(wParam);
        if (key)
            m_rules.press(*key);
        return key.has_value();
    }
    // The high bit tells whether the key is down, as of the message being handled.
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (message == WM_KEYDOWN && control && wParam == 'S') {
        saveChronogramme();
        return true;
    }
    // A Control combination without a match here goes on to the scrolling keys, so those still
    // work with Control held.
    if (message == WM_KEYDOWN && control)
        if (const std::optional<DiagramKey> key = diagramControlKey(wParam)) {
            m_rules.press(*key);
            return true;
        }
    // The control with the focus has priority: Left in the step time field moves its caret, while
    // the same key on a button reaches the diagram.
    if (message == WM_KEYDOWN && !keptByControl(from, wParam))
        if (const std::optional<DiagramKey> key = diagramScrollKey(wParam)) {
            m_rules.press(*key);
            return true;
        }
    return false;
}

bool ChronogrammeWindow::keptByControl(HWND control, WPARAM key) const
{
    // A control keeps the keys it has a use of its own for: the step time
    // field its caret, the findings and the page choice their Up and Down.
    if (control == m_stepTime)
        return key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END;
    if ((m_findingList && control == m_findingList->handle()) || control == m_pageChoice)
        return key == VK_UP || key == VK_DOWN;
    return false;
}

// Subclass procedure of the child controls; its last argument is the ChronogrammeWindow given to
// SetWindowSubclass. A key that diagramKey() uses ends here and the control does not see it; other
// messages go on to the control.
LRESULT CALLBACK ChronogrammeWindow::forwardKeys(HWND control, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    return guardedMessage(control, message, [&]() -> LRESULT {
        // The diagram's keys reach it wherever the focus is in the window, as in
        // viewers; the step time field keeps the characters typed into it.
        auto& window = *reinterpret_cast<ChronogrammeWindow*>(self);
        // Only characters are held back from the diagram: a "0" typed in the field stays text,
        // while Escape, F1 and Ctrl+S still work there as key presses.
        const bool typing = control == window.m_stepTime && message == WM_CHAR;
        if ((message == WM_KEYDOWN || message == WM_CHAR) && !typing &&
            window.diagramKey(control, message, wParam))
            return 0;
        return DefSubclassProc(control, message, wParam, lParam);
    });
}

// Creation order is also the tab order, so moving a call here changes how Tab walks through the
// window. The controls start at 10 x 10 in the corner, and layout() gives them their places.
void ChronogrammeWindow::createControls()
{
    const auto child = [this](const wchar_t* className, const wchar_t* text, DWORD style,
                              int id) {
        HWND control =
            createChild(m_window, className, text, style, 0, 0, 10, 10, id, m_font, kCannotCreate);
        SetWindowSubclass(control, forwardKeys, 1, reinterpret_cast<DWORD_PTR>(this));
        return control;
    };
    m_imageName =
        child(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_PATHELLIPSIS, kImageNameId);
    m_pageChoice =
        child(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kPageChoiceId);
    fillPageChoice(m_pageChoice);
    m_fit = child(L"BUTTON", widen(kFitText).c_str(), BS_PUSHBUTTON | WS_TABSTOP, kFitId);
    m_stepTimeLabel = child(L"STATIC", widen(kStepTimeLabel).c_str(), SS_LEFT | SS_NOPREFIX, 0);
    m_stepTimeField = std::make_unique<StepTimeField>(m_window, m_instance, m_font, kStepTimeId,
                                                      ChronogrammeRules::kDefaultStepTime,
                                                      kCannotCreate);
    m_stepTime = m_stepTimeField->handle();
    // The step time field makes its own control instead of using the helper above, so it is
    // subclassed separately, as the finding list is further down.
    SetWindowSubclass(m_stepTime, forwardKeys, 1, reinterpret_cast<DWORD_PTR>(this));
    m_rulerInTime = child(L"BUTTON", widen(kRulerInTimeText).c_str(), BS_AUTOCHECKBOX | WS_TABSTOP, kRulerInTimeId);
    m_save = child(L"BUTTON", widen(kSaveChronogrammeText).c_str(), BS_PUSHBUTTON | WS_TABSTOP, kSaveId);

    // The diagram area hands its keys to diagramKey() through this hook instead of being
    // subclassed. The hook reads m_area when a key arrives, not now, while the pointer is still
    // empty.
    m_area = std::make_unique<DiagramArea>(
        m_window, kDiagramAreaId, m_rules, m_font, m_boldFont,
        DiagramArea::Hooks{[this](UINT message, WPARAM key) {
                               return diagramKey(m_area->handle(), message, key);
                           },
                           nullptr},
        kCannotCreate);
    m_stepDetails =
        child(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, kStepDetailsId);
    m_cursors = child(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, kCursorsId);
    m_findingsTitle =
        child(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, kFindingsTitleId);
    m_findingList =
        std::make_unique<FindingListView>(m_window, kFindingListId, m_font, kCannotCreate);
    SetWindowSubclass(m_findingList->handle(), forwardKeys, 1,
                      reinterpret_cast<DWORD_PTR>(this));
    SetWindowTextW(m_findingsTitle, widen(findingsTitle(&m_rules.findings())).c_str());
}

// Adds a gap after each tool and takes the last one back, so five tools have four gaps between
// them. minimumSize() relies on this sum matching the way layout() steps from tool to tool.
int ChronogrammeWindow::toolsWidth() const
{
    // Each tool as wide as its text needs, so that none is cut at the edge.
    int width = 0;
    for (const ToolPlace& tool : toolPlaces())
        width += tool.width + kToolGap;
    return width - kToolGap;
}

// The tools from left to right, each with its width, its offset from the top of the row and its
// height. toolsWidth() and layout() both read this list, so a tool added here is counted and
// placed alike. The extra pixels leave room for button borders and the check box's square; the
// label sits 5 lower to line up with the text beside it.
std::vector<ChronogrammeWindow::ToolPlace> ChronogrammeWindow::toolPlaces() const
{
    return {{m_fit, std::max(70, textWidthOf(m_fit) + 24), 0, kRowHeight - 2},
            {m_stepTimeLabel, textWidthOf(m_stepTimeLabel) + 4, 5, kTextLineHeight},
            {m_stepTime, 80, 0, kRowHeight - 2},
            {m_rulerInTime, textWidthOf(m_rulerInTime) + 24, 0, kRowHeight - 2},
            {m_save, textWidthOf(m_save) + 24, 0, kRowHeight - 2}};
}

POINT ChronogrammeWindow::minimumSize() const
{
    // m_save is the last of the tools that createControls() makes, so once it is set the others
    // can be measured too.
    if (m_save == nullptr) // before its controls exist
        return {360, 300};
    // The least client height is 60 + 140 + 62 + 60 + 6 = 328. There layout() has 200 to share and
    // gives exactly 60 to the list and 140 to the diagram.
    return frameSizeFor(m_window, 2 * kMargin + toolsWidth(),
                        kAreaTop + kLeastAreaHeight + kBelowArea + kLeastListHeight + kMargin);
}

// Works from both ends: the tools hang from the top, the list and the three text lines are stacked
// up from the bottom, and the diagram takes what is left between them.
void ChronogrammeWindow::layout()
{
    RECT client{};
    GetClientRect(m_window, &client);
    const int width = client.right;
    const int height = client.bottom;
    const int inner = std::max(0, width - 2 * kMargin);
    // The diagram and the findings share what the fixed rows leave; the list
    // gives up its height first, so the diagram stays shown.
    const int shared = std::max(0, height - kAreaTop - kBelowArea - kMargin);
    // The list gets a third of the shared height, at most 150, and less when the diagram would
    // drop below 140. With 472 to share, the third is 157 and the list gets 150; with 172, the
    // diagram's claim leaves 32, which is raised to 60. The lower bound is capped by shared, so a
    // tiny window cannot give the list more than there is.
    const int listHeight = std::clamp(std::min(shared / 3, shared - kLeastAreaHeight),
                                      std::min(shared, kLeastListHeight), kFindingListHeight);
    // From here up to the diagram's lower edge the steps are 18 + 22 + 18 + 4 = 62, the value of
    // kBelowArea. Change a distance here and that constant has to follow, or the diagram's height
    // no longer fits the sharing above.
    const int listTop = height - kMargin - listHeight;
    const int titleTop = listTop - kTextLineHeight - 2;
    const int cursorsTop = titleTop - kTextLineHeight - 6;
    const int detailsTop = cursorsTop - kTextLineHeight - 2;
    MoveWindow(m_imageName, kMargin, kMargin + 4, std::max(0, inner - kMargin - kPageChoiceWidth),
               kTextLineHeight, TRUE);
    // For a drop-down combo box the height includes the opened list, hence 320 in a row of 24.
    MoveWindow(m_pageChoice, width - kMargin - kPageChoiceWidth, kMargin, kPageChoiceWidth, 320,
               TRUE);
    int x = kMargin;
    for (const ToolPlace& tool : toolPlaces()) {
        MoveWindow(tool.control, x, kToolsTop + tool.dy, tool.width, tool.height, TRUE);
        x += tool.width + kToolGap;
    }
    MoveWindow(m_area->handle(), kMargin, kAreaTop, inner, std::max(0, detailsTop - 4 - kAreaTop),
               TRUE);
    MoveWindow(m_stepDetails, kMargin, detailsTop, inner, kTextLineHeight, TRUE);
    MoveWindow(m_cursors, kMargin, cursorsTop, inner, kTextLineHeight, TRUE);
    MoveWindow(m_findingsTitle, kMargin, titleTop, inner, kTextLineHeight, TRUE);
    MoveWindow(m_findingList->handle(), kMargin, listTop, inner, listHeight, TRUE);
    // With this setting a last column is stretched over the width that remains, so it is applied
    // again after each change of size.
    SendMessageW(m_findingList->handle(), LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
    repaintWhole(m_window);
}

void ChronogrammeWindow::showConversion(const ConversionOutcome& outcome,
                                        const SheetFindings* findings)
{
    m_rules.showConversion(outcome, findings);
}

void ChronogrammeWindow::showImageCaption(const std::string& text)
{
    SetWindowTextW(m_imageName, widen(text).c_str());
}

void ChronogrammeWindow::showFindings(const std::string& title, const std::vector<Finding>& listed)
{
    SetWindowTextW(m_findingsTitle, widen(title).c_str());
    // Selection changes caused by the refill are stopped in WM_NOTIFY while this is set.
    m_fillingList = true; // filling the list chooses nothing
    m_findingList->show(listed);
    m_fillingList = false;
}

void ChronogrammeWindow::showPageChoice(int page)
{
    showChosenPage(m_pageChoice, page);
}

void ChronogrammeWindow::showStepDetails(const std::string& text)
{
    SetWindowTextW(m_stepDetails, widen(text).c_str());
}

void ChronogrammeWindow::showCursors(const std::string& text)
{
    SetWindowTextW(m_cursors, widen(text).c_str());
}

void ChronogrammeWindow::showError(const std::string& message, const std::string& caption)
{
    showErrorBox(m_window, widen(message), widen(caption));
}

void ChronogrammeWindow::open()
{
    // Placed beside the owner at the first opening only; later openings leave the window where the
    // user put it.
    if (!m_placed) {
        m_placed = true;
        placeBesideOwner(m_window, m_owner, minimumSize().x);
    }
    // SW_SHOW would leave a minimised window minimised.
    ShowWindow(m_window, IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(m_window);
}

void ChronogrammeWindow::focusFindings()
{
    HWND list = m_findingList->handle();
    const auto count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    // The search starts before the first row and gives -1 when none is selected. In that case the
    // first row is chosen, so the arrow keys have a starting point; an existing selection is kept.
    const auto selected = SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED);
    if (count > 0 && selected < 0)
        chooseFinding(0);
    m_focus.remember(list);
    SetFocus(list);
}

void ChronogrammeWindow::choosePage(int page)
{
    // A number outside 0 to kPages - 1 means all pages. The combo box and the rules both get the
    // corrected value, so they cannot disagree.
    const int shown = page >= 0 && page < kPages ? page : kAllPages;
    showPageChoice(shown);
    m_rules.choosePage(shown);
}

void ChronogrammeWindow::chooseFinding(int index)
{
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    m_fillingList = true; // one choice, told once below
    // A row that is already selected sends no change, and one that is not would send its own.
    // Silencing the list and telling m_rules directly gives one call in both cases.
    SendMessageW(m_findingList->handle(), LVM_SETITEMSTATE, index,
                 reinterpret_cast<LPARAM>(&state));
    m_fillingList = false;
    SendMessageW(m_findingList->handle(), LVM_ENSUREVISIBLE, index, FALSE);
    if (index >= 0)
        m_rules.chooseFinding(static_cast<std::size_t>(index));
}

void ChronogrammeWindow::stepTimeEdited()
{
    // Runs at each edit of the field: the text goes to the rules, and their answer decides how the
    // field shows itself.
    m_stepTimeField->showReadable(m_rules.setStepTime(m_stepTimeField->text()));
}

void ChronogrammeWindow::saveChronogramme()
{
    if (!m_rules.readyToSave())
        return;
    std::optional<std::pair<std::string, ChronogrammeFile>> chosen;
    // When m_saveAnswer is set, it supplies the name and kind in place of the dialog. Either way
    // an empty result means that nothing is saved.
    if (m_saveAnswer) {
        chosen = m_saveAnswer();
    } else {
        FileDialogRequest request;
        request.save = true;
        request.filter = dialogFilter(kSaveChronogrammeFilters);
        // The suggested name and the default extension both stand for the VCD kind; the dialog
        // adds the extension to a name typed without one.
        request.name = widen(m_rules.suggestedPath(ChronogrammeFile::Vcd));
        request.defaultExtension = L"vcd";
        const std::wstring title = widen(kSaveChronogrammeTitle);
        request.title = title.c_str();
        request.flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        if (const std::optional<FileDialogChoice> dialog = runFileDialog(m_window, request)) {
            // The dialog counts its filters from 1.
            const std::string name = narrow(dialog->name);
            // The first filter comes back as 1 and is passed on as 0, together with the name.
            chosen = {{name, chosenFileKind(name, dialog->filter - 1)}};
        }
    }
    if (chosen)
        m_rules.save(chosen->first, chosen->second);
}

void ChronogrammeWindow::showDiagram()
{
    // Before createControls() has made the area there is nothing to refresh, and the call does
    // nothing.
    if (m_area)
        m_area->refresh();
}

void ChronogrammeWindow::paintDiagram(HDC dc) const
{
    // No test is needed here: the constructor throws when the area is missing.
    m_area->paint(dc);
}

} // namespace vellaro::win32
