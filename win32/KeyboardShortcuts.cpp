// SPDX-License-Identifier: MIT
#include "KeyboardShortcuts.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace vellaro::win32 {
namespace {

// Turns shortcut spellings into virtual keys and routes key messages to accelerator tables
// registered by window. The one list below is shared by registerShortcuts, forgetShortcuts and
// translateShortcuts and has no lock, so they belong on the message loop's thread. It only borrows
// the tables: nothing here destroys them.
std::vector<std::pair<HWND, HACCEL>>& tables()
{
    static std::vector<std::pair<HWND, HACCEL>> registered;
    return registered;
}

bool takePrefix(std::string_view& text, std::string_view prefix)
{
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

bool shortcutKey(std::string_view shortcut, WORD& key, BYTE& flags)
{
    flags = FVIRTKEY;
    // Repeats until a pass finds no modifier, so their order is free: "Shift+Ctrl+S" gives the
    // same flags as "Ctrl+Shift+S".
    for (bool more = true; more;) {
        more = false;
        if (takePrefix(shortcut, "Ctrl+")) {
            flags |= FCONTROL;
            more = true;
        } else if (takePrefix(shortcut, "Shift+")) {
            flags |= FSHIFT;
            more = true;
        } else if (takePrefix(shortcut, "Alt+")) {
            flags |= FALT;
            more = true;
        }
    }
    if (shortcut.size() == 1 && std::isalnum(static_cast<unsigned char>(shortcut[0]))) {
        // Virtual keys of letters and digits equal their upper-case ASCII codes, so "z" and "Z"
        // both give 0x5A.
        key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(shortcut[0])));
        return true;
    }
    if (shortcut.size() >= 2 && shortcut[0] == 'F') {
        const int number = std::stoi(std::string(shortcut.substr(1)));
        if (number >= 1 && number <= 12) {
            // Function keys have consecutive codes: "F5" gives VK_F1 + 4. A lone "F" was already
            // taken as a letter above.
            key = static_cast<WORD>(VK_F1 + number - 1);
            return true;
        }
    }
    if (shortcut == "Del" || shortcut == "Suppr") {
        key = VK_DELETE;
        return true;
    }
    return false;
}

void registerShortcuts(HWND window, HACCEL table)
{
    // Dropping any earlier entry first means that registering a window again replaces its table.
    forgetShortcuts(window);
    tables().emplace_back(window, table);
}

void forgetShortcuts(HWND window)
{
    auto& registered = tables();
    for (auto it = registered.begin(); it != registered.end();) {
        if (it->first == window)
            it = registered.erase(it);
        else
            ++it;
    }
}

bool translateShortcuts(MSG& message)
{
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN, so FALT entries need both messages.
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    // A text field keeps its own editing keys (Ctrl+C, Ctrl+V, Ctrl+Z…).
    wchar_t className[16] = {};
    if (::GetClassNameW(message.hwnd, className, 16) > 0 && ::lstrcmpiW(className, L"Edit") == 0)
        return false;
    for (const auto& [window, table] : tables()) {
        // The first registered window holding the focus decides; if its table lacks the key, later
        // ones are not tried.
        if (message.hwnd == window || ::IsChild(window, message.hwnd))
            return ::TranslateAcceleratorW(window, table, &message) != 0;
    }
    return false;
}

} // namespace vellaro::win32
