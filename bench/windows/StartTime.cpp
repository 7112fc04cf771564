// SPDX-License-Identifier: MIT
// How long a window program takes from its start until its first window is
// shown, against the minimal window, runs interleaved so both see the same
// machine. Prints each median and their ratio; then the same for "ready": the
// window shown and its thread answering messages, which it does only once its
// first paint is over and it waits for input, so work put after the showing
// counts there.
//
// Usage: start_time RUNS PROGRAM YARDSTICK

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findShown(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) == 0 ||
        GetWindow(window, GW_OWNER) != nullptr)
        return TRUE;
    search.found = window;
    return FALSE;
}

struct Start {
    double shown = -1; ///< ms to a shown top-level window; -1 on failure
    double ready = -1; ///< ms until that window's thread answered a message
};

/// How long from CreateProcess a program takes to show its window and to be ready.
Start timeToWindow(const std::wstring& program)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &child))
        return {};
    const auto sinceStart = [&] {
        QueryPerformanceCounter(&now);
        return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
               static_cast<double>(frequency.QuadPart);
    };
    Search search{child.dwProcessId, nullptr};
    Start elapsed;
    for (;;) {
        EnumWindows(&findShown, reinterpret_cast<LPARAM>(&search));
        const double ms = sinceStart();
        if (search.found) {
            elapsed.shown = ms;
            // A sent message is taken only when the thread asks for messages.
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer))
                elapsed.ready = sinceStart();
            break;
        }
        if (ms > 20000 || WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0)
            break;
        Sleep(0);
    }
    if (search.found)
        PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(child.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(child.hProcess, 1);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return elapsed;
}

bool failed(const Start& start)
{
    return start.shown < 0 || start.ready < 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: start_time RUNS PROGRAM YARDSTICK\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    std::vector<double> program, yardstick, programReady, yardstickReady;
    // One start of each first, not counted: the system's caches are then warm for both.
    if (failed(timeToWindow(argv[2])) || failed(timeToWindow(argv[3]))) {
        std::fprintf(stderr, "a program showed no window\n");
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        const Start a = timeToWindow(argv[2]);
        const Start b = timeToWindow(argv[3]);
        if (failed(a) || failed(b)) {
            std::fprintf(stderr, "a program showed no window\n");
            return 1;
        }
        program.push_back(a.shown);
        yardstick.push_back(b.shown);
        programReady.push_back(a.ready);
        yardstickReady.push_back(b.ready);
    }
    const double p = median(program), y = median(yardstick);
    const double pr = median(programReady), yr = median(yardstickReady);
    std::printf("program_ms=%.1f\nyardstick_ms=%.1f\nratio=%.2f\n", p, y, p / y);
    std::printf("program_ready_ms=%.1f\nyardstick_ready_ms=%.1f\nready_ratio=%.2f\n", pr, yr,
                pr / yr);
    return 0;
}
