// SPDX-License-Identifier: MIT
#include "FindingListView.h"

#include "ChildControl.h"
#include "FindingList.h"
#include "FrameLayout.h"
#include "WideText.h"

#include <commctrl.h>

#include <string>

namespace vellaro::win32 {

HWND createFindingList(HWND parent, int id, HFONT font, const char* failure)
{
    HWND list = withClientEdge(createChild(
        parent, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, 0,
        0, 10, 10, id, font, failure));
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const FindingListColumn& heading : findingListColumns()) {
        const std::wstring title = widen(heading.heading);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(title.c_str());
        column.cx = heading.width;
        column.iSubItem = index;
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&column));
        ++index;
    }
    return list;
}

void fillFindingList(HWND list, const std::vector<Finding>& findings)
{
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    ::SendMessageW(list, LVM_SETITEMCOUNT, findings.size(), 0);
    for (std::size_t i = 0; i < findings.size(); ++i) {
        std::wstring texts[3];
        int column = 0;
        for (const std::string& text : findingListRow(findings[i]))
            texts[column++] = widen(text);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = texts[0].data();
        const auto row = static_cast<int>(
            ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        for (column = 1; column < 3; ++column) {
            LVITEMW cell{};
            cell.iSubItem = column;
            cell.pszText = texts[column].data();
            ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(&cell));
        }
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

} // namespace vellaro::win32
