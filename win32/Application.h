// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vellaro::win32 {

/// Start-up: Form1 first (the main window), then the About box, hidden; FormShow;
/// then the message loop until the main window closes. Returns the exit code.
int runApplication(HINSTANCE instance, int showCommand);

} // namespace vellaro::win32
