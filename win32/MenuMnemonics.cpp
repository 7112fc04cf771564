// SPDX-License-Identifier: MIT
#include "MenuMnemonics.h"

#include "Mnemonic.h"
#include "WideText.h"

#include <string>
#include <vector>

namespace vellaro::win32 {

// Collects the menu's item texts by position and has itemOfMnemonic match the typed character
// against them. MNC_EXECUTE expects a position, so an item without text is still added, as an
// empty string, to keep list indexes and menu positions equal.
LRESULT menuCharAnswer(WPARAM wParam, LPARAM lParam)
{
    auto* menu = reinterpret_cast<HMENU>(lParam);
    std::vector<std::string> texts;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        texts.push_back(narrow(text));
    }
    const auto key = static_cast<char32_t>(LOWORD(wParam));
    if (const std::optional<std::size_t> item = itemOfMnemonic(texts, key))
        return MAKELRESULT(static_cast<WORD>(*item), MNC_EXECUTE);
    return MAKELRESULT(0, MNC_IGNORE);
}

} // namespace vellaro::win32
