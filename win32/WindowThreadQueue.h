// SPDX-License-Identifier: MIT
#pragma once

#include "Dispatcher.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace vellaro::win32 {

/// Carries calls from any thread onto the window's thread: post() queues a call
/// and wakes the window with kMessage, whose handler runs runPending(). Calls
/// still queued when the window lets go are dropped, never run on a dead window.
class WindowThreadQueue final : public Dispatcher {
public:
    static constexpr UINT kMessage = WM_APP + 1;

    void attach(HWND window);
    /// Drops the queued calls; later posts are refused.
    void detach();
    /// Dropped when no window takes calls any more.
    void post(std::function<void()> call) override;
    /// On the window's thread: runs what is queued, in order, one at a time
    /// (a call may run a modal loop that comes back here).
    void runPending();

private:
    std::mutex m_mutex;
    HWND m_window = nullptr;
    std::deque<std::function<void()>> m_calls;
};

} // namespace vellaro::win32
