#include "Application.h"

#include "About.h"
#include "ErrorBox.h"
#include "KeyboardShortcuts.h"
#include "Unit1.h"
#include "WideText.h"

#include "StandardError.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>

namespace vellaro::win32 {
namespace {

int messageLoop(TAPropos& about)
{
    MSG message;
    BOOL got;
    while ((got = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (about.isDialogMessage(message) || translateShortcuts(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}

} // namespace

int runApplication(HINSTANCE instance, int showCommand)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    // The open dialog and the picture decoder are COM objects of this thread.
    const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    int status = 1;
    try {
        TForm1 form1(instance);
        TAPropos aPropos(instance, form1.handle(), form1.font());
        form1.setAboutBox(&aPropos);
        form1.show(showCommand);
        status = messageLoop(aPropos);
    } catch (...) {
        showErrorBox(nullptr, widen(standardErrorText(std::current_exception())),
                     applicationTitle());
    }
    if (com)
        ::CoUninitialize();
    return status;
}

} // namespace vellaro::win32
