// SPDX-License-Identifier: MIT
// How long a window program takes from its start until its first window is
// shown, against the minimal window, runs interleaved so both see the same
// machine. Prints each median and their ratio.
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

/// Milliseconds from CreateProcess to a shown top-level window of it; -1 on failure.
double timeToWindow(const std::wstring& program)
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
        return -1;
    Search search{child.dwProcessId, nullptr};
    double elapsed = -1;
    for (;;) {
        EnumWindows(&findShown, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        if (search.found) {
            elapsed = ms;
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
    std::vector<double> program, yardstick;
    // One start of each first, not counted: the system's caches are then warm for both.
    if (timeToWindow(argv[2]) < 0 || timeToWindow(argv[3]) < 0) {
        std::fprintf(stderr, "a program showed no window\n");
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        const double a = timeToWindow(argv[2]);
        const double b = timeToWindow(argv[3]);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a program showed no window\n");
            return 1;
        }
        program.push_back(a);
        yardstick.push_back(b);
    }
    const double p = median(program), y = median(yardstick);
    std::printf("program_ms=%.1f\nyardstick_ms=%.1f\nratio=%.2f\n", p, y, p / y);
    return 0;
}
