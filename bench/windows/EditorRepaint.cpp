// SPDX-License-Identifier: MIT
// The Windows editor's cost per operation, as a person sees it: an operation
// on the whole image of busy cells, then the window's own repaint of what it
// invalidated; and the same with its undo. Run under Wine by editor_repaint.sh;
// prints the least of its rounds, in milliseconds.

#include "EditeurMotifs.h"

#include "Pattern.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace vellaro;

class IdleHost final : public PatternEditorHost {
public:
    bool canConvert() const override { return true; }
    void convertSheet(const std::string&) override {}
    std::optional<std::string> sheetBeingConverted() const override { return std::nullopt; }
};

/// Busy cells, as the Qt bench has them: random values, one step in eight a hold.
std::string busySheet()
{
    std::mt19937 random(1);
    StepTable cells{};
    for (auto& page : cells)
        for (auto& cell : page)
            cell = random() % 8 == 0 ? kHoldMarker : static_cast<std::uint8_t>(random() % 128);
    return Pattern(cells).copy(CellRange::all());
}

bool putOnClipboard(const std::string& text)
{
    const std::wstring wide(text.begin(), text.end()); // digits, "*", tabs and line ends
    const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr || !OpenClipboard(nullptr))
        return false;
    std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return put;
}

void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 ? _wtoi(argv[1]) : 100;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    IdleHost host;
    win32::TEditeurMotifs editor(GetModuleHandleW(nullptr), nullptr, font, host);
    editor.start(std::nullopt);
    editor.open();
    SetWindowPos(editor.handle(), nullptr, 0, 0, 1000, 700, SWP_NOZORDER | SWP_NOMOVE);
    pump();
    if (!putOnClipboard(busySheet())) {
        std::fprintf(stderr, "no clipboard\n");
        return 1;
    }
    PatternEditorRules& rules = editor.rules();
    rules.run(PatternCommand::Paste);
    rules.run(PatternCommand::SelectAll);
    // Each edit's invalidated areas painted at once, as the message loop would.
    const auto seen = [&editor] {
        RedrawWindow(editor.handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        pump();
    };
    seen();
    double operation = 1e9, pair = 1e9, rulesAlone = 1e9;
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER start, ruled, edited, undone;
        QueryPerformanceCounter(&start);
        rules.run(PatternCommand::Invert);
        QueryPerformanceCounter(&ruled);
        seen();
        QueryPerformanceCounter(&edited);
        rules.run(PatternCommand::Undo);
        seen();
        QueryPerformanceCounter(&undone);
        rulesAlone = std::min(rulesAlone, milliseconds(start, ruled));
        operation = std::min(operation, milliseconds(start, edited));
        pair = std::min(pair, milliseconds(start, undone));
    }
    // The rules' part: the edit with the window told, before any repaint.
    std::printf("operation=%.2f (of which the edit %.2f)\noperation_and_undo=%.2f\n", operation,
                rulesAlone, pair);
    return 0;
}
