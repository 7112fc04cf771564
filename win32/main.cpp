// SPDX-License-Identifier: MIT
#include "Application.h"

// Hands start-up to runApplication and returns its result as exit code.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    return vellaro::win32::runApplication(instance, showCommand);
}
