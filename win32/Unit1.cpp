// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "About.h"
#include "ChildControl.h"
#include "DroppedFile.h"
#include "ErrorBox.h"
#include "KeyboardShortcuts.h"
#include "VellaroResources.h"
#include "WideText.h"

#include "FindingsNotice.h"
#include "MainWindowRules.h"
#include "ProgressState.h"
#include "StandardError.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace vellaro::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TForm1";

// Single fixed border, system menu and minimise box only.
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int kClientWidth = 374;
constexpr int kClientHeight = 217;
constexpr int kToolBarHeight = 29;
constexpr int kStatusBarHeight = 23;

constexpr char kCannotCreate[] = "Impossible de créer la fenêtre principale";

std::wstring windowText(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

HWND makeChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x,
               int y, int width, int height, HFONT font)
{
    return createChild(parent, className, text, style, x, y, width, height, 0, font, kCannotCreate);
}

/// The classic look whatever the desktop's visual style: raised toolbar
/// buttons, a progress bar in segments, sunken status panels. A class list
/// that names no class leaves the control unthemed.
void useClassicLook(HWND control)
{
    ::SetWindowTheme(control, L" ", L" ");
}

} // namespace

TForm1::TForm1(HINSTANCE instance) : m_instance(instance)
{
    // "MS Sans Serif", height -11: 8 points at 96 dots per inch.
    m_font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    m_bigIcon = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                ::GetSystemMetrics(SM_CXICON),
                                                ::GetSystemMetrics(SM_CYICON), 0));
    m_smallIcon = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                  ::GetSystemMetrics(SM_CXSMICON),
                                                  ::GetSystemMetrics(SM_CYSMICON), 0));

    registerWindowClass(instance, kClassName, &windowProcedure<TForm1>,
                        ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), // IDC_ARROW
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), m_bigIcon, m_smallIcon,
                        kCannotCreate);

    HMENU menu = ::LoadMenuW(instance, MAKEINTRESOURCEW(VELLARO_MAIN_MENU));
    RECT frame = {0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&frame, kFormStyle, menu != nullptr, 0);
    // The design caption, replaced at show.
    m_window = ::CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, L"Form1", kFormStyle, 323, 185,
                                 frame.right - frame.left, frame.bottom - frame.top, nullptr, menu,
                                 instance, this);
    if (!m_window)
        throw std::runtime_error(kCannotCreate);
    createControls();
    addEditorCommand();
    m_queue.attach(m_window);
    m_rules = std::make_unique<MainWindowRules>(*this, m_queue);
}

TForm1::~TForm1()
{
    // The editor converts through the rules, so it goes first; a running job
    // is cancelled and waited for while the widgets still exist.
    m_editeurMotifs.reset();
    m_rules.reset();
    m_queue.detach();
    // The box goes before its owner, which would take its window with it.
    m_about.reset();
    if (m_window)
        ::DestroyWindow(m_window);
    if (m_shortcuts)
        ::DestroyAcceleratorTable(m_shortcuts);
    if (m_font)
        ::DeleteObject(m_font);
    if (m_linkFont)
        ::DeleteObject(m_linkFont);
    if (m_bigIcon)
        ::DestroyIcon(m_bigIcon);
    if (m_smallIcon)
        ::DestroyIcon(m_smallIcon);
}

void TForm1::createControls()
{
    createToolBar();
    // SS_NOTIFY: the label sees the mouse, for its tooltip.
    m_label = makeChild(m_window, L"STATIC", L"Transformation du fichier :",
                        SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 24, 72, 122, 13, m_font);
    fitLabel();
    // Without PBS_SMOOTH the classic bar is drawn in segments, in a thin sunken frame.
    m_progressBar = createChild(m_window, PROGRESS_CLASSW, nullptr, 0, 24, 96, 321, 17, 0, m_font,
                                kCannotCreate, WS_EX_STATICEDGE);
    useClassicLook(m_progressBar);
    ::SendMessageW(m_progressBar, PBM_SETRANGE32, 0, 100);
    ::SendMessageW(m_progressBar, PBM_SETSTEP, 1, 0);
    createStatusBar();
}

void TForm1::createToolTips()
{
    // As on the other desktops: the label shows its whole text (the window's
    // edge cuts a long path), the findings notice where a click leads. Made
    // once the window is painted: no tip shows before the pointer rests.
    m_toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                                  m_instance, nullptr);
    if (!m_toolTip)
        throw std::runtime_error(kCannotCreate);
    // The first version's size: every version of the control takes it.
    TTTOOLINFOW label{};
    label.cbSize = TTTOOLINFOW_V1_SIZE;
    label.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    label.hwnd = m_window;
    label.uId = reinterpret_cast<UINT_PTR>(m_label);
    const std::wstring labelTip = fittedToScreen(windowText(m_label), m_font, true);
    label.lpszText = const_cast<wchar_t*>(labelTip.c_str());
    TTTOOLINFOW notice{};
    notice.cbSize = TTTOOLINFOW_V1_SIZE;
    notice.uFlags = TTF_SUBCLASS;
    notice.hwnd = m_statusBar;
    notice.uId = 1;
    ::SendMessageW(m_statusBar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&notice.rect));
    const std::wstring noticeTip = m_notice.empty() ? std::wstring() : widen(kFindingsNoticeHint);
    notice.lpszText = const_cast<wchar_t*>(noticeTip.c_str());
    if (!::SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&label)) ||
        !::SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&notice)))
        throw std::runtime_error(kCannotCreate);
    // Long paths break over lines rather than run off the screen.
    ::SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 600);
}

void TForm1::setToolTip(HWND tool, UINT_PTR id, const std::wstring& text)
{
    // Before the tips are made, they take the texts as they then are.
    if (!m_toolTip)
        return;
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V1_SIZE;
    info.hwnd = tool;
    info.uId = id;
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(m_toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void TForm1::createToolBar()
{
    // Raised buttons (not flat) of 23 x 22, images only, hints as tooltips; the
    // divider draws the line along the bar's top.
    m_toolBar = makeChild(m_window, TOOLBARCLASSNAMEW, nullptr,
                          TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0, kClientWidth,
                          kToolBarHeight, m_font);
    ::SendMessageW(m_toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(m_toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    ::SendMessageW(m_toolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageList.handle()));
    TBBUTTON buttons[3] = {};
    buttons[0].iBitmap = TImageList::kOpenImage;
    buttons[0].idCommand = VELLARO_CMD_TOOLBUTTON2;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[0].fsStyle = BTNS_BUTTON;
    buttons[0].iString = -1;
    buttons[1].iBitmap = 8; // ToolButton5: a separator 8 wide
    buttons[1].fsStyle = BTNS_SEP;
    buttons[1].iString = -1;
    buttons[2].iBitmap = TImageList::kAboutImage;
    buttons[2].idCommand = VELLARO_CMD_TOOLBUTTON7;
    buttons[2].fsState = TBSTATE_ENABLED;
    buttons[2].fsStyle = BTNS_BUTTON;
    buttons[2].iString = -1;
    ::SendMessageW(m_toolBar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    ::SendMessageW(m_toolBar, TB_SETBUTTONSIZE, 0, MAKELPARAM(23, 22));
    useClassicLook(m_toolBar);
}

void TForm1::createStatusBar()
{
    // Two sunken panels, the first 50 wide and always empty, the second for the
    // findings notice; no size grip.
    m_statusBar =
        makeChild(m_window, STATUSCLASSNAMEW, nullptr, CCS_NORESIZE | CCS_NOPARENTALIGN, 0,
                  kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight, m_font);
    useClassicLook(m_statusBar);
    int edges[2] = {50, -1};
    ::SendMessageW(m_statusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));

    LOGFONTW underlined{};
    ::GetObjectW(m_font, sizeof(underlined), &underlined);
    underlined.lfUnderline = TRUE;
    m_linkFont = ::CreateFontIndirectW(&underlined);
}

void TForm1::addEditorCommand()
{
    // After "&Chronogramme" in Fichier, with its key; written here, where the
    // text is wide, not in the resource script.
    HMENU file = ::GetSubMenu(::GetMenu(m_window), 0);
    int chronogramme = -1;
    for (int item = 0; file != nullptr && item < ::GetMenuItemCount(file); ++item) {
        if (::GetMenuItemID(file, item) == VELLARO_CMD_CHRONOGRAMME1)
            chronogramme = item;
    }
    // A program without the menu's resource (a test's) has no Fichier to add to.
    if (chronogramme >= 0 &&
        !::InsertMenuW(file, static_cast<UINT>(chronogramme + 1), MF_BYPOSITION | MF_STRING,
                       VELLARO_CMD_EDITEUR1, L"\u00C9&diteur de motifs\u2026\tCtrl+E"))
        throw std::runtime_error(kCannotCreate);
    // The window's keys, Ctrl+O for "Ouvrir" with them; a greyed item takes none.
    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'E', VELLARO_CMD_EDITEUR1},
                    {FCONTROL | FVIRTKEY, 'O', VELLARO_CMD_OUVRIR1}};
    m_shortcuts = ::CreateAcceleratorTableW(keys, 2);
    if (m_shortcuts == nullptr)
        throw std::runtime_error(kCannotCreate);
    registerShortcuts(m_window, m_shortcuts);
}

void TForm1::fitLabel()
{
    // The label grows with its text from its left edge, as an auto-sized label does.
    const std::wstring text = windowText(m_label);
    const int length = static_cast<int>(text.size());
    HDC dc = ::GetDC(m_label);
    HGDIOBJ old = ::SelectObject(dc, m_font);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_label, dc);
    ::SetWindowPos(m_label, nullptr, 0, 0, std::max<LONG>(extent.cx, 1), 13,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_window, nullptr, TRUE);
}

void TForm1::show(int showCommand)
{
    m_rules->FormShow();
    ::ShowWindow(m_window, showCommand);
    ::UpdateWindow(m_window);
    createToolTips();
}

void TForm1::convertAtStart(const std::string& sheetPath)
{
    m_rules->sheetGivenAtStart(sheetPath);
}

void TForm1::showCaption(const std::string& text)
{
    ::SetWindowTextW(m_window, widen(text).c_str());
}

void TForm1::showStatus(const std::string& text)
{
    const std::wstring wide = widen(text);
    ::SetWindowTextW(m_label, wide.c_str());
    fitLabel();
    setToolTip(m_window, reinterpret_cast<UINT_PTR>(m_label), fittedToScreen(wide, m_font, true));
}

void TForm1::showOpenEnabled(bool enabled)
{
    ::SendMessageW(m_toolBar, TB_ENABLEBUTTON, VELLARO_CMD_TOOLBUTTON2, MAKELPARAM(enabled, 0));
    ::EnableMenuItem(::GetMenu(m_window), VELLARO_CMD_OUVRIR1,
                     MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    if (TEditeurMotifs* editor = editeurMotifs())
        editor->conversionStateChanged();
}

void TForm1::showProgress(const ProgressState& progress)
{
    // The 32-bit range: the 16-bit one of PBM_SETRANGE would cut any count above 65,535.
    const ProgressBarSetting setting = progress.onBar();
    ::SendMessageW(m_progressBar, PBM_SETRANGE32, static_cast<WPARAM>(setting.minimum),
                   setting.maximum);
    ::SendMessageW(m_progressBar, PBM_SETPOS, static_cast<WPARAM>(setting.position), 0);
}

void TForm1::showErrorBox(const std::string& message, const std::string& caption)
{
    win32::showErrorBox(m_window, widen(message), widen(caption));
}

void TForm1::showStandardError(const std::string& text)
{
    win32::showErrorBox(m_window, widen(text), applicationTitle());
}

std::optional<std::string> TForm1::runOpenDialog()
{
    if (!m_openDialog.execute(m_window))
        return std::nullopt;
    return narrow(m_openDialog.fileName());
}

void TForm1::offerInOpenDialog(const std::string& path)
{
    m_openDialog.setFileName(widen(path));
}

void TForm1::runAboutBox()
{
    if (!m_about)
        m_about = std::make_unique<TAPropos>(m_instance, m_window, m_font);
    m_about->showModal();
}

bool TForm1::isAboutBoxMessage(MSG& message)
{
    return m_about && m_about->isDialogMessage(message);
}

void TForm1::closeWindow()
{
    ::SendMessageW(m_window, WM_CLOSE, 0, 0);
}

void TForm1::showChronogrammeEnabled(bool enabled)
{
    ::EnableMenuItem(::GetMenu(m_window), VELLARO_CMD_CHRONOGRAMME1,
                     MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TForm1::showFindingsNotice(const std::string& text)
{
    // The second panel, a link to the list of findings. Drawn by the window,
    // the panel keeps the text's length as its data, so the length reads as
    // that of a panel with text.
    m_notice = widen(text);
    if (m_notice.empty())
        ::SendMessageW(m_statusBar, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L""));
    else
        ::SendMessageW(m_statusBar, SB_SETTEXTW, 1 | SBT_OWNERDRAW,
                       static_cast<LPARAM>(m_notice.size()));
    ::InvalidateRect(m_statusBar, nullptr, TRUE);
    setToolTip(m_statusBar, 1, m_notice.empty() ? std::wstring() : widen(kFindingsNoticeHint));
}

void TForm1::drawFindingsNotice(const DRAWITEMSTRUCT& item)
{
    RECT area = item.rcItem;
    area.left += 2;
    const int savedState = ::SaveDC(item.hDC);
    ::SelectObject(item.hDC, m_linkFont ? m_linkFont : m_font);
    // The blue of a link, as the other desktops draw it; not every system sets
    // a hyperlink colour of its own.
    ::SetTextColor(item.hDC, RGB(0, 0, 255));
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::DrawTextW(item.hDC, m_notice.c_str(), static_cast<int>(m_notice.size()), &area,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::RestoreDC(item.hDC, savedState);
}

bool TForm1::overFindingsNotice() const
{
    if (m_notice.empty())
        return false;
    POINT cursor{};
    RECT panel{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_statusBar, &cursor);
    ::SendMessageW(m_statusBar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&panel));
    return ::PtInRect(&panel, cursor) != FALSE;
}

void TForm1::showConversionEnded(const ConversionOutcome& outcome, const SheetFindings* findings)
{
    if (m_chronogramme)
        m_chronogramme->showConversion(outcome, findings);
}

void TForm1::createChronogramme()
{
    m_chronogramme = std::make_unique<ChronogrammeWindow>(m_instance, m_window, m_font);
}

void TForm1::openChronogramme(bool onFindings)
{
    if (!m_chronogramme)
        return;
    m_chronogramme->open();
    if (onFindings)
        m_chronogramme->focusFindings();
}

TEditeurMotifs* TForm1::editeurMotifs() const
{
    return m_editeurMotifs && m_editeurMotifs->handle() != nullptr ? m_editeurMotifs.get() : nullptr;
}

void TForm1::openPatternEditor(const std::optional<std::string>& sheetPath)
{
    if (editeurMotifs() == nullptr) {
        // A closed editor's object goes only now, never inside its own messages.
        m_editeurMotifs.reset();
        m_editeurMotifs = std::make_unique<TEditeurMotifs>(m_instance, m_window, m_font, *m_rules);
        m_editeurMotifs->start(sheetPath);
    }
    m_editeurMotifs->open();
}

bool TForm1::patternEditorMayClose()
{
    TEditeurMotifs* editor = editeurMotifs();
    return editor == nullptr || editor->mayClose();
}

void TForm1::closePatternEditor()
{
    // Already asked, and owned by no window to go with: it goes with the main window.
    if (TEditeurMotifs* editor = editeurMotifs())
        ::DestroyWindow(editor->handle());
}

LRESULT TForm1::toolTipText(NMHDR& header)
{
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    if (header.idFrom == VELLARO_CMD_TOOLBUTTON2)
        info.lpszText = const_cast<wchar_t*>(L"Ouvrir");
    else if (header.idFrom == VELLARO_CMD_TOOLBUTTON7)
        info.lpszText = const_cast<wchar_t*>(L"A Propos");
    return 0;
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WindowThreadQueue::kMessage:
        m_queue.runPending();
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case VELLARO_CMD_OUVRIR1:
        case VELLARO_CMD_TOOLBUTTON2:
            m_rules->Ouvrir1Click();
            return 0;
        case VELLARO_CMD_CHRONOGRAMME1:
            m_rules->Chronogramme1Click();
            return 0;
        case VELLARO_CMD_EDITEUR1:
            m_rules->Editeur1Click();
            return 0;
        case VELLARO_CMD_QUITTER1:
            m_rules->Quitter1Click();
            return 0;
        case VELLARO_CMD_APROPOS1:
        case VELLARO_CMD_TOOLBUTTON7:
            m_rules->APropos1Click();
            return 0;
        default:
            break;
        }
        break;
    case WM_NOTIFY: {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (header.code == TTN_GETDISPINFOW)
            return toolTipText(header);
        if (header.hwndFrom == m_statusBar && header.code == NM_CLICK &&
            reinterpret_cast<NMMOUSE&>(header).dwItemSpec == 1) {
            m_rules->findingsNoticeClick();
            return 0;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.hwndItem == m_statusBar && item.itemID == 1) {
            drawFindingsNotice(item);
            return TRUE;
        }
        break;
    }
    case WM_SETCURSOR:
        // The hand of a link over the findings notice.
        if (reinterpret_cast<HWND>(wParam) == m_statusBar && overFindingsNotice()) {
            ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649))); // IDC_HAND
            return TRUE;
        }
        break;
    case WM_DROPFILES: {
        // Only one sheet at a time, and only while "Ouvrir" could be used.
        const auto path = takeSingleDroppedFile(reinterpret_cast<HDROP>(wParam));
        if (path)
            m_rules->sheetDropped(narrow(*path));
        return 0;
    }
    case WM_CLOSE:
        if (m_rules->FormClose()) {
            m_queue.detach();
            ::DestroyWindow(m_window);
        }
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace vellaro::win32
