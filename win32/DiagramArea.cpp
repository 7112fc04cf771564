// SPDX-License-Identifier: MIT
#include "DiagramArea.h"

#include "ChildControl.h"
#include "KeyBindings.h"
#include "PlanPainter.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <stdexcept>

namespace vellaro::win32 {
namespace {

// Turns a child window's messages into calls on a DiagramDriver, and shows what the driver then
// holds. The driver's viewport is the one source of scroll offsets; the scroll bars only copy it.
// Scrolling, the wheel, resizing and the diagram's own keys change the driver first and call
// refresh() after, while the pointer's messages go through mouseMessage(), which leaves repainting
// to the driver's side. Painting asks the driver for a plan and draws it through an off-screen
// buffer. Keys are turned into names and looked up in the diagramKeyBindings() table, so a binding
// is changed there and not here.
constexpr wchar_t kAreaClass[] = L"VellaroDiagramArea";

/// The table's name of a key code; empty for a key it never names.
std::string_view keyName(WPARAM key)
{
    switch (key) {
    case VK_LEFT:
        return "Left";
    case VK_RIGHT:
        return "Right";
    case VK_UP:
        return "Up";
    case VK_DOWN:
        return "Down";
    case VK_PRIOR:
        return "PgUp";
    case VK_NEXT:
        return "PgDown";
    case VK_HOME:
        return "Home";
    case VK_END:
        return "End";
    default:
        return {};
    }
}

std::optional<DiagramKey> boundKey(std::string_view name)
{
    // A key that keyName() doesn't know ends here, before its empty name is compared with the
    // table's.
    if (name.empty())
        return std::nullopt;
    for (const DiagramKeyBinding& binding : diagramKeyBindings())
        if (name == binding.key)
            return binding.meaning;
    return std::nullopt;
}

std::optional<DiagramKey> keyOf(WPARAM key)
{
    return boundKey(keyName(key));
}

} // namespace

std::optional<DiagramKey> diagramScrollKey(WPARAM key)
{
    return keyOf(key);
}

std::optional<DiagramKey> diagramControlKey(WPARAM key)
{
    const std::string_view name = keyName(key);
    // The empty name is tested before the prefix goes on: "Ctrl+" alone is not empty and would get
    // past boundKey()'s own test. VK_RIGHT is looked up as "Ctrl+Right".
    return name.empty() ? std::nullopt : boundKey("Ctrl+" + std::string(name));
}

std::optional<DiagramKey> diagramCharacterKey(WPARAM character)
{
    if (character < 0x21 || character > 0x7E) // a printable ASCII character names itself
        return std::nullopt;
    // The closing null lets the array pass as a string: character 0x30 becomes "0".
    const char name[] = {static_cast<char>(character), '\0'};
    return boundKey(name);
}

DiagramArea::DiagramArea(HWND parent, int id, DiagramDriver& driver, HFONT font, HFONT boldFont,
                         Hooks hooks, const char* failure)
    : m_driver(driver), m_font(font), m_boldFont(boldFont), m_hooks(std::move(hooks))
{
    auto* instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    // No background brush: its paint covers it all.
    registerWindowClass(instance, kAreaClass, &windowProcedure<DiagramArea>,
                        ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32515)), // IDC_CROSS
                        nullptr, nullptr, nullptr, failure);
    ::CreateWindowExW(WS_EX_CLIENTEDGE, kAreaClass, L"",
                      WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, 0, 0, 10, 10,
                      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    // The handle CreateWindowExW returns is not used: m_window is filled through the pointer
    // passed as its last argument, so a null here means that no window was made.
    if (m_window == nullptr)
        throw std::runtime_error(failure);
}

void DiagramArea::refresh() const
{
    if (m_window == nullptr)
        return;
    const DiagramViewport& view = m_driver.viewport();
    // The six values are all that showViewportInScrollBars() reads, three for each bar; a value it
    // comes to use must be added here too, or its change would go unseen.
    const std::array<int, 6> bars{view.maxScrollX(), view.tracesWidth(),  view.scrollX(),
                                  view.maxScrollY(), view.tracesHeight(), view.scrollY()};
    if (bars == m_shownBars) {
        ::InvalidateRect(m_window, nullptr, FALSE);
        return;
    }
    m_shownBars = bars;
    showViewportInScrollBars(m_window, view);
}

void DiagramArea::paint(HDC dc) const
{
    RECT client{};
    ::GetClientRect(m_window, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // The device context is the caller's, so its font is put back at the end. Text is measured
    // with the same context and font, so that the plan's widths fit what is drawn.
    HGDIOBJ oldFont = ::SelectObject(dc, m_font);
    const TextWidth width = [dc, this](const std::string& text) {
        return planTextWidth(dc, m_font, text);
    };
    paintPlan(dc, m_driver.paintPlan(width), m_font, m_boldFont);
    ::SelectObject(dc, oldFont);
}

LRESULT DiagramArea::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // The driver learns the new size before refresh(), which reads the bars' ranges from its
        // viewport.
        m_driver.resized(LOWORD(lParam), HIWORD(lParam));
        refresh();
        return 0;
    case WM_ERASEBKGND:
        // Says the background is erased, though nothing was drawn: paint() fills the whole client
        // area in white itself.
        return 1;
    case WM_PAINT:
        paintWithoutFlicker(m_window, [this](HDC dc) { paint(dc); });
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        if (const std::optional<POINT> offsets =
                offsetsOfScrollMessage(m_window, m_driver.viewport(), bar, wParam)) {
            m_driver.scrolled(offsets->x, offsets->y);
            refresh();
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The wheel's position comes in screen coordinates, unlike that of the button messages,
        // and is signed on a desktop with several screens.
        POINT pointer{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_window, &pointer);
        const WORD keys = GET_KEYSTATE_WPARAM(wParam);
        m_driver.wheel(GET_WHEEL_DELTA_WPARAM(wParam), (keys & MK_CONTROL) != 0,
                       (keys & MK_SHIFT) != 0, pointer.x);
        refresh();
        return 0;
    }
    case WM_GETDLGCODE:
        // Keeps a dialog-style message loop from using the arrows to move between controls. Tab is
        // not asked for, so it still leaves the area.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_CHAR:
        if (m_hooks.key && m_hooks.key(message, wParam))
            return 0;
        // Only a key press is looked up: WM_CHAR carries a character, and an apostrophe (0x27)
        // would read as VK_RIGHT.
        if (message == WM_KEYDOWN)
            if (const std::optional<DiagramKey> key = keyOf(wParam)) {
                m_driver.press(*key);
                refresh();
                return 0;
            }
        break;
    case WM_CONTEXTMENU:
        if (m_hooks.contextMenu) {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            POINT at = screen;
            if (screen.x == -1 && screen.y == -1) { // from the keyboard: the area's corner
                at = {0, 0};
                screen = at;
                ::ClientToScreen(m_window, &screen);
            } else {
                ::ScreenToClient(m_window, &at);
            }
            m_hooks.contextMenu(at.x, at.y, screen);
            return 0;
        }
        break;
    default:
        if (mouseMessage(message, wParam, lParam))
            return 0;
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

bool DiagramArea::mouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Signed, as a drag under capture can go left of the area or above it. WM_MOUSELEAVE and
    // WM_CAPTURECHANGED carry no point, and their cases don't use these.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        ::SetFocus(m_window);
        m_driver.clicked(x, y, (wParam & MK_SHIFT) != 0);
        // The capture keeps moves and the release coming here when the pointer leaves the area
        // during a drag.
        m_pressed = true;
        ::SetCapture(m_window);
        break;
    case WM_LBUTTONDBLCLK:
        ::SetFocus(m_window);
        m_driver.doubleClicked(x, y);
        break;
    case WM_MOUSEMOVE:
        // Windows reports one leave for each request, so it is asked again on the first move after
        // a leave. A failed request leaves the flag false and the next move retries.
        if (!m_trackingLeave) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_window, 0};
            m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
        }
        m_driver.pointerMoved(x, y);
        if (m_pressed && (wParam & MK_LBUTTON))
            m_driver.dragged(x, y);
        break;
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        m_driver.pointerLeft();
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (!m_pressed)
            return true;
        // Cleared before ReleaseCapture(), which sends WM_CAPTURECHANGED back into this method:
        // that second pass stops at the test above, and the driver is told of the release once.
        m_pressed = false;
        if (message == WM_LBUTTONUP)
            ::ReleaseCapture();
        m_driver.released();
        break;
    default:
        return false;
    }
    // What the pointer changed the driver's window shows through its own view.
    return true;
}

void showViewportInScrollBars(HWND area, const DiagramViewport& view)
{
    SCROLLINFO across{};
    across.cbSize = sizeof across;
    across.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    // A bar's range includes its last value, and its thumb stops at nMax - nPage + 1. With 500
    // shown and a greatest offset of 300, nMax is 799 and the thumb stops at 799 - 500 + 1 = 300.
    across.nMax = view.maxScrollX() + view.tracesWidth() - 1;
    across.nPage = static_cast<UINT>(view.tracesWidth());
    across.nPos = view.scrollX();
    ::SetScrollInfo(area, SB_HORZ, &across, FALSE);
    SCROLLINFO down{};
    down.cbSize = sizeof down;
    down.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    down.nMax = view.maxScrollY() + view.tracesHeight() - 1;
    down.nPage = static_cast<UINT>(view.tracesHeight());
    down.nPos = view.scrollY();
    ::SetScrollInfo(area, SB_VERT, &down, FALSE);
    // Both bars drawn with the area at its next paint, not each at once.
    ::RedrawWindow(area, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

std::optional<POINT> offsetsOfScrollMessage(HWND area, const DiagramViewport& view,
                                                      int bar, WPARAM wParam)
{
    const bool acrossBar = bar == SB_HORZ;
    POINT offsets{view.scrollX(), view.scrollY()};
    // Only the moved bar's offset changes; the other is returned as it was. The result isn't held
    // to the range: a page up from 100 with 500 shown gives -400.
    LONG& position = acrossBar ? offsets.x : offsets.y;
    const int line = acrossBar ? DiagramViewport::kLineAcross : DiagramViewport::kLineDown;
    const int page = acrossBar ? view.tracesWidth() : view.tracesHeight();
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
        position = acrossBar ? view.maxScrollX() : view.maxScrollY();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message itself holds only 16 bits of the thumb's place; GetScrollInfo gives the full
        // value.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(area, bar, &info);
        position = info.nTrackPos;
        break;
    }
    default:
        return std::nullopt;
    }
    return offsets;
}

void paintWithoutFlicker(HWND area, const std::function<void(HDC)>& paint)
{
    PAINTSTRUCT painting;
    HDC target = ::BeginPaint(area, &painting);
    RECT client{};
    ::GetClientRect(area, &client);
    HDC buffer = ::CreateCompatibleDC(target);
    // Made to match the target, not the buffer: a new memory context holds a monochrome bitmap,
    // and one compatible with it would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, std::max(1L, client.right),
                                              std::max(1L, client.bottom));
    if (buffer != nullptr && bitmap != nullptr) {
        HGDIOBJ previous = ::SelectObject(buffer, bitmap);
        paint(buffer);
        ::BitBlt(target, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
        ::SelectObject(buffer, previous);
    } else {
        paint(target);
    }
    // Released one by one, since either may exist without the other. The bitmap was deselected
    // above, because one still selected can't be deleted.
    if (bitmap != nullptr)
        ::DeleteObject(bitmap);
    if (buffer != nullptr)
        ::DeleteDC(buffer);
    ::EndPaint(area, &painting);
}

} // namespace vellaro::win32
