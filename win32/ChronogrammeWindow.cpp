#include "ChronogrammeWindow.h"

#include "ChronogrammeTexts.h"
#include "FindingPlace.h"
#include "WideText.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellaro::win32 {
namespace {

constexpr wchar_t kFrameClass[] = L"VellaroChronogramme";
constexpr wchar_t kAreaClass[] = L"VellaroDiagramArea";

constexpr int kMargin = 6;
constexpr int kPageChoiceWidth = 150;
constexpr int kTextLineHeight = 16;
constexpr int kFindingListHeight = 150;

COLORREF fillOf(DiagramStyle style)
{
    switch (style) {
    case DiagramStyle::HeldSteps:
        return RGB(0xfb, 0xe3, 0xc8);
    case DiagramStyle::FindingMark:
        return RGB(0xf9, 0xd6, 0x7b); // the finding colour at 70 % over white
    default:
        return RGB(0xcc, 0xcc, 0xcc);
    }
}

COLORREF inkOf(DiagramStyle style)
{
    switch (style) {
    case DiagramStyle::Signal:
        return RGB(0x1c, 0x4f, 0x9c);
    case DiagramStyle::Hold:
        return RGB(0xb3, 0x26, 0x1e);
    case DiagramStyle::Grid:
        return RGB(0xcc, 0xcc, 0xcc);
    case DiagramStyle::StepNumber:
        return RGB(0x66, 0x66, 0x66);
    default:
        return RGB(0x22, 0x22, 0x22);
    }
}

/// A GDI object deleted at the end of the scope.
class GdiObject {
public:
    explicit GdiObject(HGDIOBJ object) : m_object(object) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject()
    {
        if (m_object != nullptr)
            DeleteObject(m_object);
    }
    HGDIOBJ get() const { return m_object; }

private:
    HGDIOBJ m_object;
};

int toPixel(double value)
{
    return static_cast<int>(std::lround(value));
}

void registerClasses(HINSTANCE instance, WNDPROC frameProc, WNDPROC areaProc)
{
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    if (GetClassInfoExW(instance, kFrameClass, &known))
        return;
    WNDCLASSEXW frame{};
    frame.cbSize = sizeof frame;
    frame.lpfnWndProc = frameProc;
    frame.hInstance = instance;
    frame.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.hIcon = LoadIconW(instance, L"MAINICON"); // Vellaro's, in the title bar too
    frame.lpszClassName = kFrameClass;
    RegisterClassExW(&frame);

    WNDCLASSEXW area{};
    area.cbSize = sizeof area;
    area.style = CS_DBLCLKS;
    area.lpfnWndProc = areaProc;
    area.hInstance = instance;
    area.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_CROSS));
    area.lpszClassName = kAreaClass; // no background brush: the paint covers it all
    RegisterClassExW(&area);
}

std::optional<DiagramKey> diagramKey(WPARAM key)
{
    switch (key) {
    case VK_ADD:
    case VK_OEM_PLUS:
        return DiagramKey::ZoomIn;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        return DiagramKey::ZoomOut;
    case '0':
    case VK_NUMPAD0:
        return DiagramKey::ZoomReset;
    case VK_LEFT:
        return DiagramKey::Left;
    case VK_RIGHT:
        return DiagramKey::Right;
    case VK_UP:
        return DiagramKey::Up;
    case VK_DOWN:
        return DiagramKey::Down;
    case VK_PRIOR:
        return DiagramKey::PageUp;
    case VK_NEXT:
        return DiagramKey::PageDown;
    case VK_HOME:
        return DiagramKey::Home;
    case VK_END:
        return DiagramKey::End;
    default:
        return std::nullopt;
    }
}

// Escape in the list of findings closes the window, as it does over the diagram.
LRESULT CALLBACK closeOnEscape(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR frame)
{
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        PostMessageW(reinterpret_cast<HWND>(frame), WM_CLOSE, 0, 0);
        return 0;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

template <class Owner> Owner* ownerOf(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace

ChronogrammeWindow::ChronogrammeWindow(HINSTANCE instance, HWND owner, HFONT font)
    : m_instance(instance), m_font(font)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    registerClasses(instance, frameProc, areaProc);
    LOGFONTW bold{};
    if (GetObjectW(font, sizeof bold, &bold) != 0) {
        bold.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirectW(&bold);
    }
    CreateWindowExW(0, kFrameClass, L"Chronogramme", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, 900, 640, owner, nullptr, instance, this);
}

ChronogrammeWindow::~ChronogrammeWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
    if (m_boldFont != nullptr)
        DeleteObject(m_boldFont);
}

LRESULT CALLBACK ChronogrammeWindow::frameProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam)
{
    ChronogrammeWindow* self = ownerOf<ChronogrammeWindow>(window, message, lParam);
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE)
        self->m_window = window;
    if (message == WM_NCDESTROY) {
        // Destroyed with its owner: nothing is left to destroy later.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->frameMessage(message, wParam, lParam);
}

LRESULT CALLBACK ChronogrammeWindow::areaProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    ChronogrammeWindow* self = ownerOf<ChronogrammeWindow>(window, message, lParam);
    if (self == nullptr || message == WM_NCDESTROY)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE)
        self->m_diagramArea = window;
    return self->areaMessage(message, wParam, lParam);
}

LRESULT ChronogrammeWindow::frameMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        createControls();
        layout(); // a window created hidden gets no WM_SIZE until it is shown
        return 0;
    case WM_SIZE:
        layout();
        return 0;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {420, 320};
        return 0;
    case WM_CLOSE:
        ShowWindow(m_window, SW_HIDE); // kept for the next opening, still following conversions
        return 0;
    case WM_ACTIVATE:
        // Back to the control that had the keyboard, not to the frame itself:
        // Escape and the arrows keep working after switching windows.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(m_window, focus))
                m_lastFocus = focus;
        } else {
            SetFocus(m_lastFocus != nullptr ? m_lastFocus : m_diagramArea);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            PostMessageW(m_window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kPageChoiceId && HIWORD(wParam) == CBN_SELCHANGE) {
            rebuildDiagram();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != kFindingListId)
            break;
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
                showFinding(change->iItem);
        } else if (header->code == LVN_ITEMACTIVATE) {
            showFinding(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void ChronogrammeWindow::createControls()
{
    const auto child = [this](DWORD exStyle, const wchar_t* className, DWORD style, int id,
                              void* parameter = nullptr) {
        HWND control =
            CreateWindowExW(exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                            m_window, reinterpret_cast<HMENU>(INT_PTR(id)), m_instance, parameter);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        return control;
    };
    m_imageName =
        child(0, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_PATHELLIPSIS, kImageNameId);
    m_pageChoice = child(0, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kPageChoiceId);
    for (int page = -1; page < kPages; ++page)
        SendMessageW(m_pageChoice, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(widen(pageChoiceText(page)).c_str()));
    SendMessageW(m_pageChoice, CB_SETCURSEL, 0, 0);
    child(WS_EX_CLIENTEDGE, kAreaClass, WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, 0, this);
    m_stepDetails = child(0, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, kStepDetailsId);
    m_findingsTitle = child(0, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, kFindingsTitleId);
    m_findingList =
        child(WS_EX_CLIENTEDGE, WC_LISTVIEWW,
              LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, kFindingListId);
    SendMessageW(m_findingList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                 LVS_EX_FULLROWSELECT);
    SetWindowSubclass(m_findingList, closeOnEscape, 1, reinterpret_cast<DWORD_PTR>(m_window));
    const struct {
        const wchar_t* title;
        int width;
    } columns[] = {{L"Ligne", 60}, {L"Colonne", 70}, {L"Message", 640}};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(columns[i].title);
        column.cx = columns[i].width;
        column.iSubItem = i;
        SendMessageW(m_findingList, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    SetWindowTextW(m_findingsTitle, widen(findingsTitle(&m_findings)).c_str());
}

void ChronogrammeWindow::layout()
{
    RECT client{};
    GetClientRect(m_window, &client);
    const int width = client.right;
    const int height = client.bottom;
    const int listTop = height - kMargin - kFindingListHeight;
    const int titleTop = listTop - kTextLineHeight - 2;
    const int detailsTop = titleTop - kTextLineHeight - 6;
    const int areaTop = kMargin + 24 + 4;
    MoveWindow(m_imageName, kMargin, kMargin + 4, width - 3 * kMargin - kPageChoiceWidth,
               kTextLineHeight, TRUE);
    MoveWindow(m_pageChoice, width - kMargin - kPageChoiceWidth, kMargin, kPageChoiceWidth, 320,
               TRUE);
    MoveWindow(m_diagramArea, kMargin, areaTop, width - 2 * kMargin,
               std::max(0, detailsTop - 4 - areaTop), TRUE);
    MoveWindow(m_stepDetails, kMargin, detailsTop, width - 2 * kMargin, kTextLineHeight, TRUE);
    MoveWindow(m_findingsTitle, kMargin, titleTop, width - 2 * kMargin, kTextLineHeight, TRUE);
    MoveWindow(m_findingList, kMargin, listTop, width - 2 * kMargin, kFindingListHeight, TRUE);
    SendMessageW(m_findingList, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
}

void ChronogrammeWindow::showConversion(const ConversionOutcome& outcome,
                                        const SheetFindings* findings)
{
    m_outcome = outcome;
    m_findings = findings != nullptr ? *findings : SheetFindings{};
    SetWindowTextW(m_imageName, widen(imageCaption(outcome)).c_str());
    SetWindowTextW(m_findingsTitle, widen(findingsTitle(findings)).c_str());
    fillFindingList();
    rebuildDiagram();
}

void ChronogrammeWindow::fillFindingList()
{
    SendMessageW(m_findingList, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < m_findings.listed.size(); ++i) {
        const Finding& finding = m_findings.listed[i];
        std::wstring texts[] = {std::to_wstring(finding.line), std::to_wstring(finding.column),
                                widen(finding.message)};
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = texts[0].data();
        const auto row = static_cast<int>(
            SendMessageW(m_findingList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        for (int column = 1; column < 3; ++column) {
            LVITEMW cell{};
            cell.iSubItem = column;
            cell.pszText = texts[column].data();
            SendMessageW(m_findingList, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
        }
    }
}

void ChronogrammeWindow::open()
{
    ShowWindow(m_window, IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(m_window);
}

void ChronogrammeWindow::focusFindings()
{
    const auto count = SendMessageW(m_findingList, LVM_GETITEMCOUNT, 0, 0);
    const auto selected = SendMessageW(m_findingList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED);
    if (count > 0 && selected < 0)
        chooseFinding(0);
    m_lastFocus = m_findingList;
    SetFocus(m_findingList);
}

int ChronogrammeWindow::shownPage() const
{
    const auto choice = SendMessageW(m_pageChoice, CB_GETCURSEL, 0, 0);
    return choice == CB_ERR ? -1 : static_cast<int>(choice) - 1;
}

void ChronogrammeWindow::choosePage(int page)
{
    SendMessageW(m_pageChoice, CB_SETCURSEL, std::clamp(page, -1, kPages - 1) + 1, 0);
    rebuildDiagram();
}

void ChronogrammeWindow::chooseFinding(int index)
{
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_findingList, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    SendMessageW(m_findingList, LVM_ENSUREVISIBLE, index, FALSE);
    showFinding(index); // also when it was chosen already, and no change is notified
}

void ChronogrammeWindow::rebuildDiagram()
{
    if (!m_outcome)
        return;
    DiagramOptions options;
    options.onlyPage = shownPage();
    m_viewport.setDiagram(buildDiagram(m_outcome->dataprog, &m_findings, options));
    m_hovered.reset();
    showDetails(std::nullopt);
    viewportChanged();
}

void ChronogrammeWindow::showFinding(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_findings.listed.size())
        return;
    const std::optional<FindingPlace> place =
        findingPlace(m_findings.listed[static_cast<std::size_t>(index)], shownPage());
    if (!place)
        return; // the header or the file as a whole: no step to show
    if (place->pageChoice != shownPage())
        choosePage(place->pageChoice);
    m_viewport.showCell(place->cell);
    showDetails(place->cell);
    viewportChanged();
}

void ChronogrammeWindow::showDetails(const std::optional<DiagramCell>& cell)
{
    std::wstring text;
    if (cell && m_outcome)
        text = widen(stepText(m_outcome->dataprog, m_findings, cell->page, cell->step));
    SetWindowTextW(m_stepDetails, text.c_str());
}

void ChronogrammeWindow::viewportChanged()
{
    // The bars stay even when all fits, so showing them never resizes the area.
    SCROLLINFO across{};
    across.cbSize = sizeof across;
    across.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    across.nMax = m_viewport.maxScrollX() + m_viewport.viewWidth() - 1;
    across.nPage = static_cast<UINT>(m_viewport.viewWidth());
    across.nPos = m_viewport.scrollX();
    SetScrollInfo(m_diagramArea, SB_HORZ, &across, TRUE);
    SCROLLINFO down{};
    down.cbSize = sizeof down;
    down.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    down.nMax = m_viewport.maxScrollY() + m_viewport.viewHeight() - 1;
    down.nPage = static_cast<UINT>(m_viewport.viewHeight());
    down.nPos = m_viewport.scrollY();
    SetScrollInfo(m_diagramArea, SB_VERT, &down, TRUE);
    InvalidateRect(m_diagramArea, nullptr, FALSE);
}

void ChronogrammeWindow::scrollMessage(int bar, WPARAM wParam)
{
    const bool acrossBar = bar == SB_HORZ;
    int x = m_viewport.scrollX();
    int y = m_viewport.scrollY();
    int& position = acrossBar ? x : y;
    const int line = acrossBar ? DiagramViewport::kLineAcross : DiagramViewport::kLineDown;
    const int page = acrossBar ? m_viewport.viewWidth() : m_viewport.viewHeight();
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = acrossBar ? m_viewport.maxScrollX() : m_viewport.maxScrollY();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_diagramArea, bar, &info);
        position = info.nTrackPos;
        break;
    }
    default:
        return;
    }
    m_viewport.scrollTo(x, y);
    viewportChanged();
}

LRESULT ChronogrammeWindow::areaMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        m_viewport.setViewSize(LOWORD(lParam), HIWORD(lParam));
        viewportChanged();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(m_diagramArea, &paint);
        RECT client{};
        GetClientRect(m_diagramArea, &client);
        // Painted off screen first, so scrolling and zooming do not flicker.
        HDC buffer = CreateCompatibleDC(target);
        GdiObject bitmap(CreateCompatibleBitmap(target, std::max(1L, client.right),
                                                std::max(1L, client.bottom)));
        HGDIOBJ previous = SelectObject(buffer, bitmap.get());
        paintDiagram(buffer);
        BitBlt(target, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, previous);
        DeleteDC(buffer);
        EndPaint(m_diagramArea, &paint);
        return 0;
    }
    case WM_HSCROLL:
        scrollMessage(SB_HORZ, wParam);
        return 0;
    case WM_VSCROLL:
        scrollMessage(SB_VERT, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        POINT pointer{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(m_diagramArea, &pointer);
        const WORD keys = GET_KEYSTATE_WPARAM(wParam);
        m_viewport.wheel(GET_WHEEL_DELTA_WPARAM(wParam), (keys & MK_CONTROL) != 0,
                         (keys & MK_SHIFT) != 0, pointer.x);
        viewportChanged();
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            PostMessageW(m_window, WM_CLOSE, 0, 0);
            return 0;
        }
        if (const std::optional<DiagramKey> key = diagramKey(wParam)) {
            m_viewport.press(*key);
            viewportChanged();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus(m_diagramArea);
        return 0;
    case WM_MOUSEMOVE: {
        if (!m_trackingLeave) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_diagramArea, 0};
            m_trackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        const std::optional<DiagramCell> cell =
            m_viewport.cellAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (cell != m_hovered) {
            m_hovered = cell;
            showDetails(cell);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        if (m_hovered) {
            m_hovered.reset();
            showDetails(std::nullopt);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_diagramArea, message, wParam, lParam);
}

void ChronogrammeWindow::paintDiagram(HDC dc) const
{
    RECT client{};
    GetClientRect(m_diagramArea, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!m_outcome)
        return;
    const Diagram& shown = m_viewport.diagram();
    const double left = shown.tracesLeft;
    const int traceLeft = toPixel(left);
    const DiagramPaintArea inView = m_viewport.paintArea(left, client.right, 0, client.bottom);
    const double zoom = m_viewport.zoom();

    // The traces, clipped right of the label column.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, traceLeft, 0, client.right, client.bottom);
    for (const DiagramRect& rect : shown.rects) {
        if (!inView.showsRows(rect.y, rect.height) || !inView.showsColumns(rect.x, rect.width))
            continue;
        const int x = toPixel(m_viewport.toViewX(rect.x));
        const int y = toPixel(m_viewport.toViewY(rect.y));
        // At least one pixel wide, so a lone held step never vanishes when zoomed out.
        const RECT area{x, y, x + std::max(1, toPixel(rect.width * zoom)),
                        y + toPixel(rect.height)};
        GdiObject brush(CreateSolidBrush(fillOf(rect.style)));
        FillRect(dc, &area, static_cast<HBRUSH>(brush.get()));
    }
    if (const std::optional<DiagramCell>& marked = m_viewport.markedCell()) {
        const double top = Diagram::laneTop(*shown.pageTop(marked->page), 0);
        const int x = toPixel(m_viewport.toViewX(shown.stepX(marked->step)));
        const int y = toPixel(m_viewport.toViewY(top));
        GdiObject pen(CreatePen(PS_SOLID, 2, RGB(0xd0, 0x10, 0x60)));
        HGDIOBJ oldPen = SelectObject(dc, pen.get());
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, x, y, x + std::max(2, toPixel(diagram::kStepWidth * zoom)) + 1,
                  y + toPixel(diagram::kLanes * diagram::kLaneHeight) + 1);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
    std::vector<POINT> points;
    for (const DiagramPolyline& line : shown.lines) {
        points.clear();
        for (const DiagramPoint& point : inView.pointsToPaint(line))
            points.push_back(
                {toPixel(m_viewport.toViewX(point.x)), toPixel(m_viewport.toViewY(point.y))});
        if (points.size() < 2)
            continue;
        GdiObject pen(CreatePen(PS_SOLID, 1, inkOf(line.style)));
        HGDIOBJ oldPen = SelectObject(dc, pen.get());
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        SelectObject(dc, oldPen);
    }
    RestoreDC(dc, saved);

    // The label column stays in place over the traces scrolled under it.
    const RECT labels{0, 0, traceLeft, client.bottom};
    FillRect(dc, &labels, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int textHeight = metrics.tmHeight;
    for (const DiagramText& text : shown.texts) {
        if (!inView.showsRows(text.y - textHeight / 2.0, textHeight))
            continue;
        const bool inTraces = text.x >= left;
        if (inTraces && !inView.showsColumns(text.x, 40 / zoom))
            continue;
        const int textSaved = SaveDC(dc);
        if (inTraces)
            IntersectClipRect(dc, traceLeft, 0, client.right, client.bottom);
        SelectObject(dc, text.style == DiagramStyle::PageTitle && m_boldFont ? m_boldFont : m_font);
        SetTextColor(dc, inkOf(text.style));
        SetTextAlign(dc, TA_TOP | (text.anchor == TextAnchor::Start    ? TA_LEFT
                                   : text.anchor == TextAnchor::Middle ? TA_CENTER
                                                                       : TA_RIGHT));
        const std::wstring wide = widen(text.text);
        TextOutW(dc, toPixel(m_viewport.toViewX(text.x)),
                 toPixel(m_viewport.toViewY(text.y) - textHeight / 2.0), wide.c_str(),
                 static_cast<int>(wide.size()));
        RestoreDC(dc, textSaved);
    }
    SelectObject(dc, oldFont);
}

} // namespace vellaro::win32
