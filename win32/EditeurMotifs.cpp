// SPDX-License-Identifier: MIT
#include "EditeurMotifs.h"

#include "CaptureImportForm.h"
#include "ChildControl.h"
#include "ChronogrammeTexts.h"
#include "DiagramArea.h"
#include "DiagramPaintPlan.h"
#include "ErrorBox.h"
#include "FindingListView.h"
#include "FormMnemonics.h"
#include "FrameLayout.h"
#include "KeyboardShortcuts.h"
#include "MenuMnemonics.h"
#include "ModalForm.h"
#include "OperationFormWindow.h"
#include "OpenDialog.h"
#include "PatternDiagramDriver.h"
#include "PlanPainter.h"
#include "ProgressForm.h"
#include "UserGuideLauncher.h"
#include "WideText.h"

#include "StandardError.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

namespace vellaro::win32 {
namespace {

// Puts the pattern editor on screen as a window of its own: menus, diagram, grid, findings list
// and status line around one PatternEditorRules object. What the user does in a menu or a child
// control reaches m_rules or m_driver, and the rules answer through the PatternEditorView
// interface, whose show methods fill the controls. The constructor makes the rules and the driver
// before the menus, the frame and the controls, so the rules can run while some controls are still
// null. The splitter's place, the page and the step time live in g_kept, outside the window, and
// layout() places everything from them.
constexpr wchar_t kFrameClass[] = L"VellaroEditeurMotifs";
constexpr char kCannotCreate[] = "Impossible de créer l'éditeur de motifs";

constexpr int kMargin = 6;
constexpr int kNoteHeight = 18;
constexpr int kFindingListHeight = 110;
constexpr int kPreferredWidth = 1180;
constexpr int kPreferredHeight = 720;
/// The least client area: the diagram with a page's lanes beside a few columns of the grid.
constexpr int kLeastClientWidth = 560;
constexpr int kLeastClientHeight = 400;
constexpr int kLeastDiagramWidth = 240;
constexpr int kLeastGridWidth = 160;
constexpr int kPageChoiceWidth = 150;
constexpr int kStepTimeWidth = 80;
constexpr int kRowHeight = 24;
/// A child moved or hidden with the frame's background erased at its next
/// paint, with the rest, instead of at once.
constexpr UINT kMoveLater = SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE;
// With SWP_NOMOVE and SWP_NOSIZE the zeros passed as place and size are ignored: only the
// visibility changes.
constexpr UINT kHideLater = kMoveLater | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW;
constexpr UINT kShowLater = kMoveLater | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW;

/// What the editor's window keeps for its next opening in the run: the
/// splitter's place, the page shown and the step time.
struct KeptLayout {
    int gridWidth = 0; ///< none yet: half the window
    int page = kAllPages;
    std::string stepTime = kDefaultStepTime;
};
// Written by handleMessage() as the user drags the splitter, picks a page or types a step time,
// and read by createControls() and layout().
KeptLayout g_kept;

int commandId(PatternCommand command)
{
    // Command ids follow the order of the enumeration from kFirstCommand on. handleMessage() and
    // runContextMenu() subtract it again, with PatternCommand::Count as the bound just past the
    // last id.
    return TEditeurMotifs::kFirstCommand + static_cast<int>(command);
}

std::optional<PatternKey> movementKey(WPARAM key)
{
    switch (key) {
    case VK_LEFT:
        return PatternKey::Left;
    case VK_RIGHT:
        return PatternKey::Right;
    case VK_UP:
        return PatternKey::Up;
    case VK_DOWN:
        return PatternKey::Down;
    case VK_HOME:
        return PatternKey::Home;
    case VK_END:
        return PatternKey::End;
    default:
        return std::nullopt;
    }
}

// Typed keys come as characters, whatever the keyboard's layout.
std::optional<PatternKey> typedKey(WPARAM character)
{
    // Used for both messages of a typed key: editingKey() asks it about the character a pressed
    // key maps to, then about the WM_CHAR that follows.
    switch (character) {
    case L'1':
        return PatternKey::One;
    case L'0':
        return PatternKey::Zero;
    case L' ':
        return PatternKey::Space;
    case L'*':
        return PatternKey::Star;
    default:
        return std::nullopt;
    }
}

/// An item's text with its key after a tab, as menus show it.
std::wstring menuText(const PatternMenuItem& item)
{
    std::wstring text = widen(item.text);
    // An item without a key gets no tab, so no empty column is made for it; "Ctrl+C" would be
    // added as a tab followed by "Ctrl+C".
    if (*item.shortcut != '\0')
        text += L'\t' + widen(item.shortcut);
    return text;
}

/// Where @p child stands in its parent's client area.
RECT placeInFrame(HWND child)
{
    // GetWindowRect answers in screen coordinates. The rectangle is then mapped as two points, its
    // top left and bottom right corners, into the parent's client area.
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

bool keyDown(int key)
{
    // The high bit says the key is down; the low bit is only its toggle state. GetKeyState goes
    // with the message being handled, not with the keyboard at this instant.
    return (::GetKeyState(key) & 0x8000) != 0;
}

/// The common file dialog for the editor's files (UTF-8 names), with the
/// caption the Qt editor gives the same dialog.
std::optional<std::string> runFileDialog(HWND owner, const char* title, bool save,
                                         const char* filters, const std::string& suggested)
{
    // Kept in a variable of its own because the request holds only a pointer to its characters,
    // which must last until the dialog returns.
    const std::wstring caption = widen(title);
    FileDialogRequest request;
    request.title = caption.c_str();
    request.save = save;
    request.filter = dialogFilter(filters);
    request.name = widen(suggested);
    request.defaultExtension = save ? L"txt" : nullptr;
    // Saving asks before it replaces a file, and opening accepts only a file that exists. The
    // default extension is likewise for saving alone.
    request.flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    const std::optional<FileDialogChoice> chosen = win32::runFileDialog(owner, request);
    if (!chosen)
        return std::nullopt;
    return narrow(chosen->name);
}

} // namespace

TEditeurMotifs::TEditeurMotifs(HINSTANCE instance, HWND owner, HFONT font,
                               PatternEditorHost& host)
    : m_instance(instance), m_font(font)
{
    // The list view's class must be registered before createControls() makes a control of it.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    registerWindowClass(instance, kFrameClass, &windowProcedure<TEditeurMotifs>,
                        ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), // IDC_ARROW
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        ::LoadIconW(instance, L"MAINICON"), nullptr, kCannotCreate);
    // The bold font is the given font with only its weight changed, so both share a face and size.
    // If the font can't be read, no bold one is made here.
    LOGFONTW bold{};
    if (::GetObjectW(font, sizeof bold, &bold) != 0) {
        bold.lfWeight = FW_BOLD;
        m_boldFont = ::CreateFontIndirectW(&bold);
    }
    PatternEditorView& view = *this;
    // The driver is built on the rules, so they come first. The menus come before the frame
    // because CreateWindowExW takes the finished menu bar.
    m_rules = std::make_unique<PatternEditorRules>(view, host);
    m_driver = std::make_unique<PatternDiagramDriver>(*m_rules);
    createMenus();
    // Owned by no window: the main window, beside it, can come in front of it.
    ::CreateWindowExW(0, kFrameClass, widen(patterntexts::kCaptionPrefix).c_str(),
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                      kPreferredWidth, kPreferredHeight, nullptr, m_menu, instance, this);
    if (m_window == nullptr)
        throw std::runtime_error(kCannotCreate);
    // The controls must exist before the frame is placed: a change of size sends WM_SIZE, and
    // layout() uses nearly all of them without testing for null. The layout() call below covers a
    // placing that changed no size.
    createControls();
    placeBesideOwner(m_window, owner, minimumSize().x);
    layout();
    registerShortcuts(m_window, m_shortcuts);
}

TEditeurMotifs::~TEditeurMotifs()
{
    // A window destroys its menu bar with itself, and WM_DESTROY sets m_menu to null, so the menu
    // is freed once on either path. The bold font goes after the window, whose controls may use it
    // until then; m_font is the caller's and is left alone.
    if (m_window != nullptr)
        ::DestroyWindow(m_window);
    else if (m_menu != nullptr)
        ::DestroyMenu(m_menu); // a menu of no window
    if (m_shortcuts != nullptr)
        ::DestroyAcceleratorTable(m_shortcuts);
    if (m_boldFont != nullptr)
        ::DeleteObject(m_boldFont);
}

void TEditeurMotifs::createMenus()
{
    m_menu = ::CreateMenu();
    // Filled by createPopup() across every menu and submenu, so that one table holds all the
    // shortcuts.
    std::vector<ACCEL> keys;
    for (const PatternMenu& menu : patternEditorMenus())
        ::AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(createPopup(menu, keys)),
                      widen(menu.title).c_str());
    m_shortcuts = ::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    // Windows makes no accelerator table without entries, so at least one menu item must have a
    // key that shortcutKey() can read.
    if (m_menu == nullptr || m_shortcuts == nullptr)
        throw std::runtime_error(kCannotCreate);
}

HMENU TEditeurMotifs::createPopup(const PatternMenu& menu, std::vector<ACCEL>& keys)
{
    HMENU popup = ::CreatePopupMenu();
    // Holds back a separator asked for by the first item, which would otherwise stand alone at the
    // top of the popup.
    bool empty = true;
    for (const PatternMenuItem& item : menu.items) {
        if (item.separatorBefore && !empty)
            ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        // An item with a submenu is only its heading: its own command and shortcut are not used.
        // The recursion adds the submenu's keys to the same list.
        if (item.submenu) {
            ::AppendMenuW(popup, MF_POPUP,
                          reinterpret_cast<UINT_PTR>(createPopup(*item.submenu, keys)),
                          widen(item.submenu->title).c_str());
            empty = false;
            continue;
        }
        ::AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(commandId(item.command)),
                      menuText(item).c_str());
        empty = false;
        ACCEL key{};
        // A typed key belongs to the editing area: shown in the menu only.
        if (!item.typed && shortcutKey(item.shortcut, key.key, key.fVirt)) {
            // shortcutKey() has filled in the key and its modifiers. With the menu item's own id
            // as the command, both reach handleMessage() as the same WM_COMMAND.
            key.cmd = static_cast<WORD>(commandId(item.command));
            keys.push_back(key);
        }
    }
    return popup;
}

void TEditeurMotifs::createControls()
{
    m_note = createChild(m_window, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 10, 10,
                         kNoteId, m_font, kCannotCreate);
    ::ShowWindow(m_note, SW_HIDE);
    m_pageChoice = createChild(m_window, L"COMBOBOX", L"",
                               CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 0, 10, 10,
                               kPageChoiceId, m_font, kCannotCreate);
    fillPageChoice(m_pageChoice);
    showChosenPage(m_pageChoice, g_kept.page);
    // The kept page goes to the driver as well as to the choice box. Later changes by the user
    // arrive as CBN_SELCHANGE and take the same two steps in handleMessage().
    m_driver->choosePage(g_kept.page);
    m_stepTimeLabel = createChild(m_window, L"STATIC", widen(kStepTimeLabel).c_str(),
                                  SS_LEFT | SS_NOPREFIX, 0, 0, 10, 10, -1, m_font, kCannotCreate);
    m_stepTime = std::make_unique<StepTimeField>(m_window, m_instance, m_font, kStepTimeId,
                                                 g_kept.stepTime, kCannotCreate);
    // The rules take the kept step time before the diagram or the grid exists, so whatever they
    // show in return has to cope with null controls; showPattern() and showFindings() test for
    // them.
    m_stepTime->showReadable(m_rules->setStepTime(g_kept.stepTime));
    // The area is given the driver to paint and scroll, and two hooks. Both tell the rules that
    // the diagram was used rather than the grid, and the menu's hook has the driver turn the point
    // into a cell first.
    m_area = std::make_unique<DiagramArea>(
        m_window, kDiagramId, *m_driver, m_font, m_boldFont,
        DiagramArea::Hooks{[this](UINT message, WPARAM key) {
                               return editingKey(message, key, PatternArea::Diagram);
                           },
                           [this](int x, int y, POINT screen) {
                               runContextMenu(m_driver->cellAt(x, y), PatternArea::Diagram,
                                              screen);
                           }},
        kCannotCreate);

    // The handlers are given by position, so their order must stay that of the members of
    // PatternGrid::Handlers. Two neighbours of the same type, such as those for a page and a step,
    // could be swapped without a compile error.
    m_grid = std::make_unique<PatternGrid>(
        m_window, kGridId, kCellEditId, m_font,
        PatternGrid::Handlers{
            [this](UINT message, WPARAM key) {
                return editingKey(message, key, PatternArea::Grid);
            },
            [this](const PatternCursor& cell, bool shift) {
                m_rules->click(cell, shift, PatternArea::Grid);
            },
            [this](int page, int step, const std::string& text) {
                m_rules->typeCell(page, step, text);
            },
            [this](const PatternCursor& cell) { m_rules->drag(cell, PatternArea::Grid); },
            [this] { m_rules->release(); },
            [this](const std::optional<PatternCursor>& cell) { m_rules->pointerOver(cell); },
            [this](int page, bool shift) { m_rules->selectPage(page, shift); },
            [this](int step, bool shift) { m_rules->selectStep(step, shift); },
            [this](const std::optional<PatternCursor>& cell, POINT screen) {
                runContextMenu(cell, PatternArea::Grid, screen);
            }});

    m_findingList =
        std::make_unique<FindingListView>(m_window, kFindingsId, m_font, kCannotCreate);
    m_statusBar = createChild(m_window, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, 0, 0, 10, 10,
                              kStatusId, m_font, kCannotCreate);
    // The diagram's tooltip: the same details of the cell under the pointer as the status line.
    m_diagramTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window,
                                     nullptr, m_instance, nullptr);
    // The editor works without its tooltip, so a failure here throws nothing and showStatus()
    // tests the handle again.
    if (m_diagramTip != nullptr) {
        TTTOOLINFOW tool{};
        // The shorter size of the structure, which older common controls accept too; they refuse a
        // size larger than the one they know.
        tool.cbSize = TTTOOLINFOW_V1_SIZE;
        // The tool is named by the diagram's window handle, and the tooltip watches that window's
        // mouse messages itself, so none need to be relayed.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(m_area->handle());
        // Empty until showStatus() puts in the pointer's details. The width limit set below also
        // allows a text of several lines.
        tool.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(m_diagramTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(m_diagramTip, TTM_SETMAXTIPWIDTH, 0, 500);
    }
    ::ShowWindow(m_findingList->handle(), SW_HIDE);
}

void TEditeurMotifs::layout()
{
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int width = client.right;
    // The status line along the bottom, its three parts: the pointer's cell, the selection, the result.
    ::SendMessageW(m_statusBar, WM_SIZE, 0, 0);
    // Measured after the WM_SIZE above, on which the status bar places itself along the bottom of
    // its parent and takes its own height.
    RECT status{};
    ::GetWindowRect(m_statusBar, &status);
    // Right edges, not widths: in a client area 1000 wide the parts end at 600 and 750, and -1
    // carries the last one to the window's edge.
    const int parts[] = {width * 3 / 5, width * 3 / 4, -1};
    ::SendMessageW(m_statusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    const int height = std::max(0L, client.bottom - (status.bottom - status.top));
    int top = kMargin;
    // A visible note pushes everything below it down by its height and a margin; a hidden one
    // takes no room.
    if (::IsWindowVisible(m_note)) {
        ::MoveWindow(m_note, kMargin, top, width - 2 * kMargin, kNoteHeight, TRUE);
        top += kNoteHeight + kMargin;
    }
    // The grid as wide as the splitter left it, the diagram never narrower than its least.
    const int most = std::max(0, width - 3 * kMargin - kLeastDiagramWidth);
    // The lower bound is cut to the upper one, since std::clamp needs them in order. A client 1180
    // wide with no kept width gives most = 922 and a grid of 590; one 300 wide gives most = 42,
    // and both bounds become 42.
    const int gridWidth = std::clamp(g_kept.gridWidth > 0 ? g_kept.gridWidth : width / 2,
                                     std::min(kLeastGridWidth, most), std::max(0, most));
    const int gridLeft = width - kMargin - gridWidth;
    const int diagramTop = top + kRowHeight + 2;
    // The step time above the grid, the page choice above the diagram: both
    // fit the least width of their side.
    const int labelWidth = std::min(gridWidth, textWidthOf(m_stepTimeLabel) + 4);
    ::MoveWindow(m_stepTimeLabel, gridLeft, top + 5, labelWidth, kRowHeight - 8, TRUE);
    ::MoveWindow(m_stepTime->handle(), gridLeft + labelWidth, top + 1,
                 std::clamp(gridWidth - labelWidth, 0, kStepTimeWidth), kRowHeight - 2, TRUE);
    ::MoveWindow(m_grid->handle(), gridLeft, diagramTop, gridWidth,
                 std::max(0, height - diagramTop - kMargin), TRUE);
    // With the grid's left edge at 584, the diagram gets 572, from 6 to 578, one margin short of
    // the grid. The height of 320 passed below for the page choice takes in its dropped list.
    const int leftWidth = std::max(0, gridLeft - 2 * kMargin);
    ::MoveWindow(m_pageChoice, kMargin, top, std::min(leftWidth, kPageChoiceWidth), 320, TRUE);
    placeDiagramAndFindings(diagramTop, leftWidth, height - kMargin, findingListShown());
    // The strip that can be dragged, in client coordinates: from 573 up to 583 for a grid starting
    // at 584. Where a child control stands over it, the child gets the mouse messages.
    // WM_LBUTTONDOWN counts on its right side being one less than the grid's left.
    m_splitter = {gridLeft - 2 * kMargin + 1, top, gridLeft - 1, height - kMargin};
    repaintWhole(m_window);
}

void TEditeurMotifs::placeDiagramAndFindings(int top, int width, int bottom, bool listed)
{
    // With a bottom of 700 and the list shown, the diagram ends at 584 and the list runs from 590
    // to 700; without the list the diagram goes down to 700.
    int diagramBottom = bottom;
    if (listed) {
        diagramBottom -= kFindingListHeight + kMargin;
        ::MoveWindow(m_findingList->handle(), kMargin, diagramBottom + kMargin, width,
                     kFindingListHeight, TRUE);
    }
    // Its paint covers it all: nothing of its old picture is kept.
    ::SetWindowPos(m_area->handle(), nullptr, kMargin, top, width,
                   std::max(0, diagramBottom - top), kMoveLater | SWP_NOCOPYBITS);
}

bool TEditeurMotifs::findingListShown() const
{
    // Its own flag, not whether it is seen: the frame may be hidden yet.
    return (::GetWindowLongPtrW(m_findingList->handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

POINT TEditeurMotifs::minimumSize() const
{
    return frameSizeFor(m_window, kLeastClientWidth, kLeastClientHeight);
}

void TEditeurMotifs::start(const std::optional<std::string>& sheetPath)
{
    m_rules->start(sheetPath);
}

void TEditeurMotifs::open()
{
    // Nothing is left to open once the window has been destroyed. A minimised window needs
    // SW_RESTORE, as SW_SHOW would leave it minimised.
    if (m_window == nullptr)
        return;
    ::ShowWindow(m_window, ::IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(m_window);
    ::SetFocus(m_area->handle());
}

bool TEditeurMotifs::mayClose()
{
    // The rules are asked only while the window is on screen, so a closed or hidden editor never
    // holds up the caller. The window isn't destroyed here, whatever the answer.
    return m_window == nullptr || !::IsWindowVisible(m_window) || m_rules->closeRequested();
}

void TEditeurMotifs::conversionStateChanged()
{
    m_rules->conversionStateChanged();
}

LRESULT TEditeurMotifs::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_ACTIVATE:
        // The default handling would give the keyboard to the frame itself, which edits nothing. A
        // cell being typed in gets it back, so coming back to the window doesn't end the typing.
        if (LOWORD(wParam) != WA_INACTIVE)
            ::SetFocus(m_grid->typingField() != nullptr ? m_grid->typingField() : m_area->handle());
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The cell's edit control lost the keyboard, to a click elsewhere for example, which ends
        // the typing just as a command or closing the window does.
        if (id == kCellEditId && HIWORD(wParam) == EN_KILLFOCUS) {
            m_grid->endTyping(true);
            return 0;
        }
        if (id == kStepTimeId && HIWORD(wParam) == EN_CHANGE) {
            // Each change of the text is kept and tried at once, readable or not, and the field
            // then shows what the rules answered.
            g_kept.stepTime = m_stepTime->text();
            m_stepTime->showReadable(m_rules->setStepTime(g_kept.stepTime));
            return 0;
        }
        if (id == kPageChoiceId && HIWORD(wParam) == CBN_SELCHANGE) {
            g_kept.page = chosenPage(m_pageChoice);
            m_driver->choosePage(g_kept.page);
            m_area->refresh();
            return 0;
        }
        if (id >= kFirstCommand && id < commandId(PatternCommand::Count)) {
            // Typing in a cell ends before the command runs, so that the command finds the pattern
            // with no cell half typed.
            m_grid->endTyping(true);
            m_rules->run(static_cast<PatternCommand>(id - kFirstCommand));
            return 0;
        }
        break;
    }
    case WM_NOTIFY: {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        // The grid's own result is returned, because some list notifications read the value they
        // are answered with.
        if (header.idFrom == kGridId)
            return m_grid->notification(header);
        // Tested for null since other controls can send notifications before the list is made.
        if (m_findingList && m_findingList->answer(header))
            return 0;
        if (header.idFrom == kFindingsId && header.code == LVN_ITEMACTIVATE) {
            const int index = reinterpret_cast<NMITEMACTIVATE&>(header).iItem;
            // The index is -1 when the activation was on no item.
            if (index >= 0)
                m_rules->chooseFinding(static_cast<std::size_t>(index));
            return 0;
        }
        break;
    }
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = minimumSize();
        return 0;
    case WM_CTLCOLOREDIT:
        // The field gives a brush only when it wants its own colours. Otherwise the message goes
        // on to DefWindowProcW, which gives the usual ones.
        if (HBRUSH red = m_stepTime ? m_stepTime->colours(reinterpret_cast<HWND>(lParam),
                                                          reinterpret_cast<HDC>(wParam))
                                    : nullptr)
            return reinterpret_cast<LRESULT>(red);
        break;
    case WM_SETCURSOR:
        // Only for the frame's own client area: over a child control, wParam is that child, which
        // sets its own cursor. TRUE ends the handling, so the arrow isn't put back.
        if (reinterpret_cast<HWND>(wParam) == m_window && LOWORD(lParam) == HTCLIENT) {
            POINT pointer{};
            ::GetCursorPos(&pointer);
            ::ScreenToClient(m_window, &pointer);
            if (::PtInRect(&m_splitter, pointer)) {
                ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32644))); // IDC_SIZEWE
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN: {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (::PtInRect(&m_splitter, at)) {
            // The grid's edge keeps its distance to the pointer from where it was taken.
            m_splitGrab = m_splitter.right + 1 - at.x;
            m_splitting = true;
            ::SetCapture(m_window);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_splitting) {
            RECT client{};
            ::GetClientRect(m_window, &client);
            // Pressed at 580 with the grid's left edge at 584, the grab is 4. Moving to 480 in a
            // client 1180 wide gives 1180 - 6 - 484 = 690, which puts the edge at 484, still 4
            // from the pointer. The width is kept as dragged, and layout() limits it at each use.
            g_kept.gridWidth = std::max(0, static_cast<int>(client.right) - kMargin -
                                               (GET_X_LPARAM(lParam) + m_splitGrab));
            layout();
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_splitting) {
            // Cleared first, because ReleaseCapture() sends WM_CAPTURECHANGED back here. Losing
            // the capture in any other way ends the drag too.
            m_splitting = false;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
        }
        return 0;
    case WM_MENUCHAR:
        return menuCharAnswer(wParam, lParam);
    case WM_CLOSE:
        // The cell being typed in is finished before the rules are asked, so their answer takes it
        // into account. A refusal leaves the window open.
        m_grid->endTyping(true);
        if (m_rules->closeRequested())
            ::DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        // The window's shortcuts are withdrawn while its handle is still valid; the table itself
        // is freed by the destructor.
        forgetShortcuts(m_window);
        m_menu = nullptr; // destroyed with its window
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

bool TEditeurMotifs::editingKey(UINT message, WPARAM wParam, PatternArea area)
{
    // Combinations with Ctrl or Alt are left for the menus and their shortcuts.
    if (keyDown(VK_CONTROL) || keyDown(VK_MENU))
        return false;
    if (message == WM_KEYDOWN) {
        if (const std::optional<PatternKey> key = movementKey(wParam)) {
            // Shift counts only for the movement keys: the rules get it along with the key and the
            // area it was pressed in.
            m_rules->keyPressed(*key, keyDown(VK_SHIFT), area);
            return true;
        }
        if (wParam == VK_F2 || wParam == VK_RETURN) {
            m_grid->beginTyping();
            return true;
        }
        // Both the number pad's keys and the main keyboard's are taken. The zoom goes to the
        // driver and not to the rules, as it changes only the view, even when the key was pressed
        // in the grid.
        if (wParam == VK_ADD || wParam == VK_OEM_PLUS || wParam == VK_SUBTRACT ||
            wParam == VK_OEM_MINUS) {
            const bool in = wParam == VK_ADD || wParam == VK_OEM_PLUS;
            m_driver->press(in ? DiagramKey::ZoomIn : DiagramKey::ZoomOut);
            m_area->refresh();
            return true;
        }
        // The typed keys arrive as characters next.
        return typedKey(::MapVirtualKeyW(static_cast<UINT>(wParam), MAPVK_VK_TO_CHAR)) ||
               wParam == VK_MULTIPLY;
    }
    // The press was claimed above without doing anything; the character does the work. Shift is
    // passed as false because some keyboard layouts need it to type a digit or "*", where it says
    // nothing about a selection.
    if (message == WM_CHAR) {
        if (const std::optional<PatternKey> key = typedKey(wParam)) {
            m_rules->keyPressed(*key, false, area);
            return true;
        }
        // "+" and "-" zoomed on their key's press.
        return wParam == L'+' || wParam == L'-';
    }
    return false;
}

void TEditeurMotifs::paintDiagram(HDC dc) const
{
    m_area->paint(dc);
}

void TEditeurMotifs::fitDiagram()
{
    m_driver->press(DiagramKey::Fit);
    m_area->refresh();
}

void TEditeurMotifs::runContextMenu(const std::optional<PatternCursor>& cell, PatternArea area,
                                    POINT screen)
{
    // Typing ends before the rules are asked for the menu's items, so that the items and their
    // enabled state fit the finished cell.
    m_grid->endTyping(true);
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr)
        return;
    for (const PatternMenuItem* item : m_rules->contextMenu(cell, area)) {
        // Counts the menu's items for the same reason createPopup() keeps its flag: no separator
        // at the top.
        if (item->separatorBefore && ::GetMenuItemCount(menu) > 0)
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        if (item->submenu) {
            std::vector<ACCEL> keysOfTheMenuBar; // already bound by the menu bar
            ::AppendMenuW(menu, MF_POPUP,
                          reinterpret_cast<UINT_PTR>(createPopup(*item->submenu, keysOfTheMenuBar)),
                          widen(item->submenu->title).c_str());
            continue;
        }
        ::AppendMenuW(menu,
                      MF_STRING | (m_rules->commandEnabled(item->command) ? MF_ENABLED : MF_GRAYED),
                      static_cast<UINT_PTR>(commandId(item->command)), menuText(*item).c_str());
    }
    // TPM_RETURNCMD gives the chosen id back here instead of sending WM_COMMAND. It is 0 when the
    // menu is dismissed, which the range test below turns away. Destroying the menu frees its
    // submenus with it.
    const int chosen = static_cast<int>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_window, nullptr));
    ::DestroyMenu(menu);
    if (chosen >= kFirstCommand && chosen < commandId(PatternCommand::Count))
        m_rules->run(static_cast<PatternCommand>(chosen - kFirstCommand));
}

void TEditeurMotifs::showCaption(const std::string& text)
{
    if (m_window != nullptr)
        ::SetWindowTextW(m_window, widen(text).c_str());
}

void TEditeurMotifs::showPattern(const Pattern& pattern, const PatternCursor& cursor,
                                 const std::optional<CellRange>& selection)
{
    // The driver has the new pattern before the area is refreshed, since the repaint and the
    // scroll bars read from it.
    m_driver->showPattern(pattern, cursor, selection);
    if (m_area)
        m_area->refresh();
    // With one page shown, the cursor's page is the one shown.
    if (m_pageChoice != nullptr && chosenPage(m_pageChoice) != m_driver->shownPage())
        showChosenPage(m_pageChoice, m_driver->shownPage());
    if (m_grid)
        m_grid->show(pattern, cursor, selection);
}

void TEditeurMotifs::showFindings(const std::vector<Finding>& findings)
{
    m_driver->showFindings(findings);
    if (m_area)
        m_area->refresh();
    if (!m_findingList)
        return;
    const bool listed = !findings.empty();
    // While the list stays shown or stays hidden, nothing moves and only its content is replaced.
    if (findingListShown() == listed) {
        m_findingList->show(findings);
        return;
    }
    // Only the diagram and the list move: the diagram keeps its top and
    // width, and the lower of the two keeps its bottom. Each move repaints
    // what it uncovers, so the rest of the window is not drawn again.
    HWND list = m_findingList->handle();
    // Read before anything moves. When the list appears, the diagram reaches the bottom; when it
    // goes, the list does. With that bottom at 700, a first finding shrinks the diagram to 584,
    // and the last one leaving takes it back to 700.
    const RECT area = placeInFrame(m_area->handle());
    const RECT lowest = placeInFrame(listed ? m_area->handle() : list);
    // Emptied or filled while hidden: a hidden list draws nothing of it at once.
    if (!listed)
        ::SetWindowPos(list, nullptr, 0, 0, 0, 0, kHideLater);
    m_findingList->show(findings);
    placeDiagramAndFindings(area.top, area.right - area.left, lowest.bottom, listed);
    // Shown last, once it is filled and in its place.
    if (listed)
        ::SetWindowPos(list, nullptr, 0, 0, 0, 0, kShowLater);
}

void TEditeurMotifs::showStatus(const PatternStatus& status)
{
    // A part is set only when its text changes: each setting draws the bar again.
    int part = 0;
    for (const std::string* text : {&status.pointer, &status.selection, &status.result}) {
        std::string& shown = m_statusTexts[static_cast<std::size_t>(part)];
        // m_statusShown is false until the first call has set all the parts; without it, a first
        // text that is empty would match the stored one and be skipped.
        if (!m_statusShown || shown != *text) {
            shown = *text;
            ::SendMessageW(m_statusBar, SB_SETTEXTW, static_cast<WPARAM>(part),
                           reinterpret_cast<LPARAM>(widen(*text).c_str()));
        }
        ++part;
    }
    m_statusShown = true;
    // The tooltip follows the pointer's part alone, and is likewise updated only when that text
    // changes.
    if (m_diagramTip != nullptr && status.pointer != m_tippedPointer) {
        m_tippedPointer = status.pointer;
        const std::wstring text = widen(status.pointer);
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V1_SIZE;
        // The window and id must be those the tool was added with in createControls(), or the
        // tooltip doesn't find it.
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(m_area->handle());
        tool.lpszText = const_cast<wchar_t*>(text.c_str());
        ::SendMessageW(m_diagramTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TEditeurMotifs::showNote(const std::string& text)
{
    if (m_note == nullptr)
        return;
    ::SetWindowTextW(m_note, widen(text).c_str());
    ::ShowWindow(m_note, text.empty() ? SW_HIDE : SW_SHOW);
    // The note takes or gives back a row, so all below it moves. It is shown or hidden before this
    // call because layout() looks at its visibility.
    layout();
}

void TEditeurMotifs::showCommandEnabled(PatternCommand command, bool enabled)
{
    ::EnableMenuItem(m_menu, static_cast<UINT>(commandId(command)),
                     MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

SaveAnswer TEditeurMotifs::askSaveChanges(const std::string& question)
{
    ModalForm form(m_window, m_font, widen(patterntexts::kBoxCaption));
    form.addText(widen(question));
    // Each answer its first letter as its key: "n" says "Non".
    for (const char* answer : {patterntexts::kYes, patterntexts::kNo, patterntexts::kCancel})
        form.addButton(L"&" + widen(answer));
    // run() gives the button's place in the order added above: 0 for yes, 1 for no. Any other
    // result counts as a cancel, so the changes are never dropped by accident.
    switch (form.run()) {
    case 0:
        return SaveAnswer::Yes;
    case 1:
        return SaveAnswer::No;
    default:
        return SaveAnswer::Cancel;
    }
}

void TEditeurMotifs::showError(const std::string& message)
{
    showErrorBox(m_window, widen(message), widen(patterntexts::kBoxCaption));
}

std::optional<std::string> TEditeurMotifs::runOpenDialog()
{
    return runFileDialog(m_window, patterntexts::kOpenTitle, false,
                         patterntexts::openFilter().c_str(), m_rules->path());
}

std::optional<std::string> TEditeurMotifs::runSaveDialog(const std::string& suggestedPath)
{
    return runFileDialog(m_window, patterntexts::kSaveTitle, true, patterntexts::kSaveFilter,
                         suggestedPath);
}

bool TEditeurMotifs::runOperationForm(
    const OperationForm& form, std::vector<std::string>& values,
    const std::function<void(const std::vector<std::string>&)>& changed)
{
    return win32::runOperationForm(m_window, m_font, form, values, changed);
}

std::optional<std::string> TEditeurMotifs::runRecipeDialog(bool save,
                                                           const std::string& suggestedPath)
{
    return runFileDialog(m_window,
                         save ? patterntexts::kRecipeSaveTitle : patterntexts::kRecipeOpenTitle,
                         save, patterntexts::kRecipeFilter, suggestedPath);
}

std::optional<std::string> TEditeurMotifs::runCaptureOpenDialog()
{
    return runFileDialog(m_window, capturetexts::kTitle, false, capturetexts::kFileFilter, {});
}

bool TEditeurMotifs::runCaptureDialog(CaptureForm& form)
{
    ModalForm dialog(m_window, m_font, widen(capturetexts::kTitle));
    std::vector<std::wstring> signalNames;
    for (const std::string& name : form.signalNames)
        signalNames.push_back(widen(name));
    dialog.addText(widen(form.path) + L"\n" + widen(capturetexts::kSignals));
    dialog.addList(std::move(signalNames), 8);
    // Alt and a label's letter goes to its field.
    const std::vector<std::string> labels = captureFormLabels();
    // Each call returns the field's index, with which its text is read back after run(). The
    // labels are taken by position: step time, start, then map.
    const int stepTime = dialog.addTextField(widen(labels[0]), widen(form.stepTime));
    const int start = dialog.addTextField(widen(labels[1]), widen(form.start));
    const int map = dialog.addTextField(widen(labels[2]), widen(form.map));
    dialog.addText(widen(capturetexts::kMapExample) + L"\n" + widen(form.defaultMapping));
    for (const std::string& button : captureFormButtons())
        dialog.addButton(widen(button));
    // Only the first button accepts. Any other way out returns before the form is written, so the
    // caller's values stay as they were.
    if (dialog.run() != 0)
        return false;
    form.stepTime = narrow(dialog.text(stepTime));
    form.start = narrow(dialog.text(start));
    form.map = narrow(dialog.text(map));
    return true;
}

WorkEnd TEditeurMotifs::runWithProgress(const std::string& text, const BackgroundWork::Body& body)
{
    return runWithProgressForm(m_window, m_font, widen(capturetexts::kTitle), widen(text), body);
}

void TEditeurMotifs::setClipboardText(const std::string& text)
{
    // CR LF already: what a spreadsheet pastes.
    const std::wstring wide = widen(text);
    // Fails while another program has the clipboard open. The text was converted before this, so
    // an error in the conversion can't leave the clipboard open. Emptying it makes this window its
    // owner.
    if (!::OpenClipboard(m_window))
        throw std::runtime_error("Impossible d'ouvrir le presse-papiers");
    ::EmptyClipboard();
    // Counts the closing null that CF_UNICODETEXT needs: "ab" takes (2 + 1) * 2 = 6 bytes.
    const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
    // SetClipboardData asks for a movable block, which is why it has to be locked to be written.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool placed = false;
    if (memory != nullptr) {
        if (void* target = ::GlobalLock(memory)) {
            std::memcpy(target, wide.c_str(), bytes);
            ::GlobalUnlock(memory);
            // Once accepted, the block belongs to the system and must not be freed; it is released
            // below only when it was never handed over.
            placed = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!placed)
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
    // Thrown only after the clipboard is closed, so that a failure doesn't keep other programs out
    // of it.
    if (!placed)
        throw std::runtime_error("Impossible d'écrire dans le presse-papiers");
}

std::string TEditeurMotifs::clipboardText()
{
    // No text on the clipboard and a clipboard that can't be opened both give an empty string, not
    // an error.
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(m_window))
        return {};
    std::wstring text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // The block's size bounds the search for the closing null, so a text without one is
            // read to its end and no further. The data stays the clipboard's: it is copied while
            // locked, and never freed here.
            const SIZE_T most = ::GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < most && chars[length] != L'\0')
                ++length;
            text.assign(chars, length);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return narrow(text);
}

void TEditeurMotifs::openUserGuide()
{
    win32::openUserGuide(m_window);
}

void TEditeurMotifs::showShortcuts(const std::string& list)
{
    showShortcutsBox(m_window, list);
}

void TEditeurMotifs::closeWindow()
{
    // Posted, not sent: the caller finishes before the window goes. WM_CLOSE then takes the same
    // path as the close button, with the rules asked first.
    if (m_window != nullptr)
        ::PostMessageW(m_window, WM_CLOSE, 0, 0);
}

} // namespace vellaro::win32
