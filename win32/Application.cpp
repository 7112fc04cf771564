// SPDX-License-Identifier: MIT
#include "Application.h"

#include "ComApartment.h"
#include "ErrorBox.h"
#include "KeyboardShortcuts.h"
#include "Unit1.h"
#include "WideText.h"

#include "MainWindowRules.h"
#include "StandardError.h"

#include <commctrl.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace vellaro::win32 {
namespace {

int messageLoop(TForm1& form1)
{
    MSG message;
    BOOL got;
    while ((got = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (form1.isAboutBoxMessage(message) || translateShortcuts(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}

/// The arguments after the program's name, in UTF-8, as the C runtime split
/// them at start (the shell's splitter would load the shell before the window).
std::vector<std::string> commandLineArguments()
{
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc && __wargv != nullptr; ++i)
        arguments.push_back(narrow(__wargv[i]));
    return arguments;
}

} // namespace

int runApplication(HINSTANCE instance, int showCommand)
{
    // A window program has no console: "--help" and the like answer in a box.
    const WindowCommandLine line = parseWindowCommandLine(commandLineArguments(), VELLARO_VERSION);
    if (line.kind != WindowCommandLine::Kind::Window) {
        const bool refused = line.kind == WindowCommandLine::Kind::Refused;
        ::MessageBoxW(nullptr, widen(line.text).c_str(), applicationTitle().c_str(),
                      MB_OK | (refused ? MB_ICONERROR : MB_ICONINFORMATION));
        return refused ? 2 : 0;
    }

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    int status = 1;
    try {
        TForm1 form1(instance);
        form1.show(showCommand);
        if (line.sheet)
            form1.convertAtStart(*line.sheet);
        status = messageLoop(form1);
    } catch (...) {
        showErrorBox(nullptr, widen(standardErrorText(std::current_exception())),
                     applicationTitle());
    }
    leaveComApartment();
    return status;
}

} // namespace vellaro::win32
