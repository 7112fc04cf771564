// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vellaro::win32 {

/// "Aide › Guide de l'utilisateur": guide\guide.html beside this executable
/// (findUserGuide), opened with the program Windows has for it; when it is
/// missing or nothing opens it, an error box owned by @p owner says so.
void openUserGuide(HWND owner);

/// A menu bar of one menu, "Aide › Guide de l'utilisateur" as @p command, for
/// a window whose menus are its own (the editor's come from its rules).
HMENU createHelpMenuBar(UINT command);

} // namespace vellaro::win32
