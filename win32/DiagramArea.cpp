// SPDX-License-Identifier: MIT
#include "DiagramArea.h"

#include <algorithm>

namespace vellaro::win32 {

void showViewportInScrollBars(HWND area, const DiagramViewport& view)
{
    SCROLLINFO across{};
    across.cbSize = sizeof across;
    across.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    across.nMax = view.maxScrollX() + view.tracesWidth() - 1;
    across.nPage = static_cast<UINT>(view.tracesWidth());
    across.nPos = view.scrollX();
    ::SetScrollInfo(area, SB_HORZ, &across, TRUE);
    SCROLLINFO down{};
    down.cbSize = sizeof down;
    down.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    down.nMax = view.maxScrollY() + view.tracesHeight() - 1;
    down.nPage = static_cast<UINT>(view.tracesHeight());
    down.nPos = view.scrollY();
    ::SetScrollInfo(area, SB_VERT, &down, TRUE);
    ::InvalidateRect(area, nullptr, FALSE);
}

std::optional<POINT> offsetsOfScrollMessage(HWND area, const DiagramViewport& view,
                                                      int bar, WPARAM wParam)
{
    const bool acrossBar = bar == SB_HORZ;
    POINT offsets{view.scrollX(), view.scrollY()};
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
    if (bitmap != nullptr)
        ::DeleteObject(bitmap);
    if (buffer != nullptr)
        ::DeleteDC(buffer);
    ::EndPaint(area, &painting);
}

} // namespace vellaro::win32
