// SPDX-License-Identifier: MIT
// Names and command ids shared by Vellaro.rc and the Windows window's code.
#pragma once

#define VELLARO_MAIN_MENU 100
#define VELLARO_ABOUT_PICTURE 101

// Commands of MainMenu1 and the toolbar; room is left between them for more.
#define VELLARO_CMD_OUVRIR1 1001
#define VELLARO_CMD_CHRONOGRAMME1 1002
#define VELLARO_CMD_EDITEUR1 1003
#define VELLARO_CMD_QUITTER1 1009
#define VELLARO_CMD_APROPOS1 1010
#define VELLARO_CMD_TOOLBUTTON2 1101
#define VELLARO_CMD_TOOLBUTTON7 1102
