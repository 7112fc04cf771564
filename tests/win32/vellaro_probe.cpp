// SPDX-License-Identifier: MIT
// Reads the state of a running Vellaro window from outside, for the scripts
// that drive it under Wine with xdotool: what a person sees (captions, texts,
// what is greyed, where windows are), printed as key=value lines.
//
// Usage: vellaro_probe DESKTOP COMMAND [ARGS]
//   state                      the main window: caption, place, sizes, toolbar, progress
//   list                       every top-level window: class, visibility, owner, caption
//   wait-caption TEXT SECONDS  until the main window's caption is TEXT
//   wait-dialog SECONDS        until a box of the window shows (message box, dialog,
//                              the Chronogramme); its texts
//   wait-no-dialog SECONDS     until no box of the window shows
//   wait-closed SECONDS        until the main window is gone
//   wait-window CLASS SECONDS  until a top-level window of CLASS shows; its texts
//   wait-no-window CLASS SECONDS  until none of CLASS shows
//   child-rect CLASS ID        where the control ID of the shown window of CLASS is
//                              on the screen: rect.left, rect.top, rect.width, rect.height,
//                              and whether it is shown (rect.shown)
//   menu                       where the open drop-down menu is
//   watch-open SECONDS         the toolbar "Ouvrir" button's enabled states as they change,
//                              until it was greyed and enabled again
//   activate-away SECONDS      shows a window of its own in the desktop and makes it the
//                              active one for SECONDS, as Alt+Tab to another program
//                              does; prints "away=1" once it is active
// Exit status 0 when found, 1 when not within the time, 2 on a usage error.

#include "Utf16.h"
#include "VellaroResources.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const wchar_t* g_desktopName = nullptr;

std::string utf8(const std::wstring& wide)
{
    return vellaro::utf8FromWide(wide).value_or(std::string());
}

std::wstring textOf(HWND window)
{
    wchar_t buffer[4096] = {};
    InternalGetWindowText(window, buffer, 4096);
    return buffer;
}

std::wstring classOf(HWND window)
{
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

/// Shown, as its own style says: IsWindowVisible() looks at our desktop, not the window's.
bool shown(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

HDESK openDesktop()
{
    return OpenDesktopW(g_desktopName, 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_ENUMERATE);
}

std::vector<HWND> topLevelWindows()
{
    // Opened afresh for each look: a handle kept from before a program started
    // in the desktop does not always list that program's windows.
    std::vector<HWND> windows;
    HDESK desktop = openDesktop();
    if (!desktop)
        return windows;
    EnumDesktopWindows(
        desktop,
        [](HWND window, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    CloseDesktop(desktop);
    return windows;
}

HWND mainWindow()
{
    for (HWND window : topLevelWindows())
        if (classOf(window) == L"TForm1")
            return window;
    return nullptr;
}

/// A shown box of the window's (message box, open dialog, About box): the
/// desktop is the window's alone, so any shown dialog is one of its boxes.
HWND ownedBox()
{
    for (HWND window : topLevelWindows()) {
        const std::wstring name = classOf(window);
        if (shown(window) &&
            (name == L"#32770" || name == L"TAPropos" || name == L"VellaroChronogramme"))
            return window;
    }
    return nullptr;
}

HWND shownOfClass(const std::wstring& className)
{
    for (HWND window : topLevelWindows())
        if (shown(window) && classOf(window) == className)
            return window;
    return nullptr;
}

HWND childOfClass(HWND parent, const wchar_t* className)
{
    struct Search {
        const wchar_t* name;
        HWND found;
    } search{className, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (classOf(child) == s->name) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool openButtonEnabled(HWND main)
{
    HWND toolBar = childOfClass(main, TOOLBARCLASSNAMEW);
    return toolBar && SendMessageW(toolBar, TB_ISBUTTONENABLED, VELLARO_CMD_TOOLBUTTON2, 0) != 0;
}

void printRect(const char* prefix, HWND window)
{
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("%sleft=%ld\n%stop=%ld\n%swidth=%ld\n%sheight=%ld\n", prefix, frame.left, prefix,
                frame.top, prefix, frame.right - frame.left, prefix, frame.bottom - frame.top);
    std::printf("%sclientLeft=%ld\n%sclientTop=%ld\n%sclientWidth=%ld\n%sclientHeight=%ld\n",
                prefix, origin.x, prefix, origin.y, prefix, client.right, prefix, client.bottom);
}

/// "x,y,width,height" of @p child in its parent's client coordinates.
std::string placeOf(HWND child)
{
    RECT frame{};
    GetWindowRect(child, &frame);
    POINT corner{frame.left, frame.top};
    ScreenToClient(GetParent(child), &corner);
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", corner.x, corner.y,
                  frame.right - frame.left, frame.bottom - frame.top);
    return text;
}

bool panelOwnerDrawn(HWND status, int part)
{
    return (HIWORD(SendMessageW(status, SB_GETTEXTLENGTHW, part, 0)) & SBT_OWNERDRAW) != 0;
}

/// The length of a status panel's text. A panel the window draws itself (the
/// findings notice, drawn as a link) keeps that length as its data, which
/// SB_GETTEXT returns without a buffer.
int panelTextLength(HWND status, int part)
{
    if (panelOwnerDrawn(status, part))
        return static_cast<int>(SendMessageW(status, SB_GETTEXTW, part, 0));
    return LOWORD(SendMessageW(status, SB_GETTEXTLENGTHW, part, 0));
}

int printState()
{
    HWND main = mainWindow();
    if (!main)
        return 1;
    std::printf("caption=%s\n", utf8(textOf(main)).c_str());
    printRect("", main);
    const LONG style = GetWindowLongW(main, GWL_STYLE);
    std::printf("maximizeBox=%d\nminimizeBox=%d\nsizable=%d\n", (style & WS_MAXIMIZEBOX) != 0,
                (style & WS_MINIMIZEBOX) != 0, (style & WS_THICKFRAME) != 0);
    std::printf("openButton=%s\n", openButtonEnabled(main) ? "enabled" : "disabled");
    if (HWND toolBar = childOfClass(main, TOOLBARCLASSNAMEW)) {
        const auto size = SendMessageW(toolBar, TB_GETBUTTONSIZE, 0, 0);
        std::printf("toolBar=%s\nbuttonSize=%dx%d\nbuttons=%ld\n", placeOf(toolBar).c_str(),
                    LOWORD(size), HIWORD(size),
                    static_cast<long>(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0)));
    }
    if (HWND bar = childOfClass(main, PROGRESS_CLASSW)) {
        std::printf("progressBar=%s\n", placeOf(bar).c_str());
        std::printf("progress=%ld\n", static_cast<long>(SendMessageW(bar, PBM_GETPOS, 0, 0)));
        std::printf("smooth=%d\n", (GetWindowLongW(bar, GWL_STYLE) & PBS_SMOOTH) != 0);
    }
    if (HWND label = childOfClass(main, L"Static")) {
        const std::string place = placeOf(label);
        std::printf("label=%s\nlabelCorner=%s\n", utf8(textOf(label)).c_str(),
                    place.substr(0, place.find(',', place.find(',') + 1)).c_str());
    }
    if (HWND status = childOfClass(main, STATUSCLASSNAMEW)) {
        const auto parts = SendMessageW(status, SB_GETPARTS, 0, 0);
        std::printf("statusBar=%s\nstatusParts=%ld\n", placeOf(status).c_str(),
                    static_cast<long>(parts));
        std::printf("statusTexts=%d,%d\nstatusOwnerDrawn=%d,%d\n", panelTextLength(status, 0),
                    panelTextLength(status, 1), panelOwnerDrawn(status, 0),
                    panelOwnerDrawn(status, 1));
        std::printf("sizeGrip=%d\n", (GetWindowLongW(status, GWL_STYLE) & SBARS_SIZEGRIP) != 0);
    }
    return 0;
}

int printBox(HWND box)
{
    std::printf("boxCaption=%s\nboxClass=%s\n", utf8(textOf(box)).c_str(),
                utf8(classOf(box)).c_str());
    printRect("box.", box);
    EnumChildWindows(
        box,
        [](HWND child, LPARAM) -> BOOL {
            if (shown(child) && !textOf(child).empty())
                std::printf("text=%s|%s\n", utf8(classOf(child)).c_str(),
                            utf8(textOf(child)).c_str());
            return TRUE;
        },
        0);
    return 0;
}

template <class Ready> bool waitUntil(double seconds, Ready ready)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (!ready()) {
        if (GetTickCount64() > deadline)
            return false;
        Sleep(20);
    }
    return true;
}

int watchOpen(double seconds)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    int last = -1;
    bool greyed = false;
    while (GetTickCount64() <= deadline) {
        HWND main = mainWindow();
        if (main) {
            const int enabled = openButtonEnabled(main) ? 1 : 0;
            if (enabled != last) {
                std::printf("openButton=%s\n", enabled ? "enabled" : "disabled");
                std::fflush(stdout);
                last = enabled;
                if (!enabled)
                    greyed = true;
                else if (greyed)
                    return 0;
            }
        }
        Sleep(1);
    }
    return 1;
}

/// A window of another program, active for @p seconds.
int activateAway(double seconds)
{
    HDESK desktop = OpenDesktopW(g_desktopName, 0, FALSE, GENERIC_ALL);
    if (!desktop || !SetThreadDesktop(desktop))
        return 1;
    HWND away = CreateWindowExW(0, L"STATIC", L"Ailleurs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600,
                                500, 300, 150, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
    if (!away)
        return 1;
    SetForegroundWindow(away);
    SetActiveWindow(away);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    bool told = false;
    while (GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        const HWND foreground = GetForegroundWindow();
        if (!told && foreground == away) {
            std::printf("away=1\n");
            std::fflush(stdout);
            told = true;
        } else if (told && foreground != away) {
            // Another window took the activation back: keys typed now reach it.
            std::printf("back=1\n");
            std::fflush(stdout);
            break;
        }
        Sleep(10);
    }
    DestroyWindow(away);
    return told ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    // The desktop comes with the first program started in it: give it time.
    g_desktopName = argv[1];
    HDESK desktop = nullptr;
    for (int tries = 0; tries < 300 && !desktop; ++tries) {
        desktop = openDesktop();
        if (!desktop)
            Sleep(100);
    }
    if (!desktop) {
        std::fprintf(stderr, "no desktop %ls\n", argv[1]);
        return 2;
    }
    CloseDesktop(desktop);
    const std::wstring command = argv[2];
    const auto seconds = [&](int index) { return argc > index ? _wtof(argv[index]) : 10.0; };
    if (command == L"state")
        return printState();
    if (command == L"list") {
        for (HWND window : topLevelWindows())
            std::printf("%p %s visible=%d owner=%p %s\n", static_cast<void*>(window),
                        utf8(classOf(window)).c_str(), shown(window) ? 1 : 0,
                        static_cast<void*>(GetWindow(window, GW_OWNER)),
                        utf8(textOf(window)).c_str());
        return 0;
    }
    if (command == L"wait-caption" && argc >= 4) {
        const std::wstring wanted = argv[3];
        const bool found = waitUntil(seconds(4), [&] {
            HWND main = mainWindow();
            return main && textOf(main) == wanted;
        });
        printState();
        return found ? 0 : 1;
    }
    if (command == L"wait-dialog") {
        HWND box = nullptr;
        if (!waitUntil(seconds(3), [&] { return (box = ownedBox()) != nullptr; }))
            return 1;
        Sleep(200); // its controls are filled in right after it shows
        return printBox(box);
    }
    if (command == L"wait-window" && argc >= 4) {
        HWND window = nullptr;
        if (!waitUntil(seconds(4), [&] { return (window = shownOfClass(argv[3])) != nullptr; }))
            return 1;
        Sleep(200); // its controls are filled in right after it shows
        return printBox(window);
    }
    if (command == L"wait-no-window" && argc >= 4)
        return waitUntil(seconds(4), [&] { return shownOfClass(argv[3]) == nullptr; }) ? 0 : 1;
    if (command == L"child-rect" && argc >= 5) {
        HWND window = shownOfClass(argv[3]);
        HWND child = window ? GetDlgItem(window, _wtoi(argv[4])) : nullptr;
        RECT frame{};
        if (!child || !GetWindowRect(child, &frame))
            return 1;
        std::printf("rect.left=%ld\nrect.top=%ld\nrect.width=%ld\nrect.height=%ld\nrect.shown=%d\n",
                    frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                    shown(child) ? 1 : 0);
        return 0;
    }
    if (command == L"wait-closed")
        return waitUntil(seconds(3), [] { return mainWindow() == nullptr; }) ? 0 : 1;
    if (command == L"menu") {
        // The open drop-down menu, if any.
        for (HWND window : topLevelWindows())
            if (classOf(window) == L"#32768" && shown(window)) {
                printRect("menu.", window);
                return 0;
            }
        return 1;
    }
    if (command == L"wait-no-dialog")
        return waitUntil(seconds(3), [] { return ownedBox() == nullptr; }) ? 0 : 1;
    if (command == L"watch-open")
        return watchOpen(seconds(3));
    if (command == L"activate-away")
        return activateAway(seconds(3));
    return 2;
}
