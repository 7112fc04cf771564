// SPDX-License-Identifier: MIT
#include "FindingListView.h"

#include "ChildControl.h"
#include "FindingList.h"
#include "FrameLayout.h"
#include "WideText.h"

#include <commctrl.h>

namespace vellaro::win32 {

// Shows findings in an owner-data list view, which holds only a row count and asks its parent for
// texts as it draws. The constructor makes the control and its columns, and show() converts the
// findings into m_rows before it sets the count. The parent must pass its notifications to
// answer(), which copies the wanted text out of m_rows.
FindingListView::FindingListView(HWND parent, int id, HFONT font, const char* failure)
    : m_list(withClientEdge(createChild(parent, WC_LISTVIEWW, L"",
                                        LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL |
                                            LVS_SHOWSELALWAYS | WS_TABSTOP,
                                        0, 0, 10, 10, id, font, failure)))
{
    ::SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                   LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const FindingListColumn& heading : findingListColumns()) {
        const std::wstring title = widen(heading.heading);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        // LVCOLUMNW uses one non-const pointer for reading and writing a heading, hence the cast.
        // Inserting only reads it, and title lives until the message returns.
        column.pszText = const_cast<wchar_t*>(title.c_str());
        column.cx = heading.width;
        column.iSubItem = index;
        ::SendMessageW(m_list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&column));
        ++index;
    }
}

void FindingListView::show(const std::vector<Finding>& findings)
{
    m_rows.clear();
    m_rows.reserve(findings.size());
    for (const Finding& finding : findings) {
        std::array<std::wstring, 3>& row = m_rows.emplace_back();
        int column = 0;
        // A row has room for three texts, so findingListRow must not give more.
        for (const std::string& text : findingListRow(finding))
            row[static_cast<std::size_t>(column++)] = widen(text);
    }
    // Emptied first, so that no row stays chosen and the list starts at its top.
    ::SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    ::SendMessageW(m_list, LVM_SETITEMCOUNT, m_rows.size(), 0);
}

bool FindingListView::answer(NMHDR& notification) const
{
    if (notification.hwndFrom != m_list || notification.code != LVN_GETDISPINFOW)
        return false;
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(notification).item;
    // A request without the text flag, or for a row or column outside m_rows, still belongs to
    // this list: the answer is true and the item stays untouched.
    if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 ||
        static_cast<std::size_t>(item.iItem) >= m_rows.size() || item.iSubItem < 0 ||
        item.iSubItem >= 3)
        return true;
    // cchTextMax counts the ending null, so a longer text is cut to cchTextMax - 1 characters.
    const std::wstring& text =
        m_rows[static_cast<std::size_t>(item.iItem)][static_cast<std::size_t>(item.iSubItem)];
    ::lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
    return true;
}

} // namespace vellaro::win32
