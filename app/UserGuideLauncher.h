// SPDX-License-Identifier: MIT
#pragma once

class QMenuBar;
class QWidget;

namespace vellaro {

/// "Aide › Guide de l'utilisateur": the guide installed beside the program
/// (findUserGuide), shown the desktop's way; when it is missing or nothing
/// opens it, an error box says so.
void openUserGuide();

/// Adds "Aide › Guide de l'utilisateur" to @p bar, for a window whose menus
/// are its own (the editor's come from its rules).
void addHelpMenu(QMenuBar& bar);

} // namespace vellaro
