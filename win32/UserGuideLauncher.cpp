// SPDX-License-Identifier: MIT
#include "UserGuideLauncher.h"

#include "ComApartment.h"
#include "ErrorBox.h"
#include "UserGuide.h"
#include "WideText.h"

#include <shellapi.h>

#include <filesystem>

namespace vellaro::win32 {

void openUserGuide(HWND owner)
{
    // The guide is sought from the executable's own folder, so the current directory plays no
    // part.
    const UserGuide guide =
        findUserGuide(std::filesystem::path(executablePath()).parent_path());
    const std::wstring caption = widen(userguidetexts::kBoxCaption);
    if (!guide.error.empty()) {
        showErrorBox(owner, widen(guide.error), caption);
        return;
    }
    // ShellExecuteW can hand the opening to shell extensions that need COM on this thread, so this
    // comes first.
    enterComApartment();
    // ShellExecute tells success by a value above 32.
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        owner, L"open", guide.path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // For example, 31 (no program associated with the file type) brings up the box, while 33
    // counts as opened.
    if (result <= 32)
        showErrorBox(owner, widen(userGuideNotOpenedText(guide.path)), caption);
}

HMENU createHelpMenuBar(UINT command)
{
    // Once appended, the popup belongs to the bar and is destroyed with it.
    HMENU bar = ::CreateMenu();
    HMENU help = ::CreatePopupMenu();
    ::AppendMenuW(help, MF_STRING, command, widen(userguidetexts::kUserGuide).c_str());
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help),
                  widen(userguidetexts::kHelpMenu).c_str());
    return bar;
}

} // namespace vellaro::win32
