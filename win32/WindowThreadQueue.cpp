// SPDX-License-Identifier: MIT
#include "WindowThreadQueue.h"

namespace vellaro::win32 {

void WindowThreadQueue::attach(HWND window)
{
    std::lock_guard lock(m_mutex);
    m_window = window;
}

void WindowThreadQueue::detach()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_window = nullptr;
        dropped.swap(m_calls);
    }
}

void WindowThreadQueue::post(std::function<void()> call)
{
    std::lock_guard lock(m_mutex);
    if (!m_window)
        return;
    const bool wake = m_calls.empty();
    m_calls.push_back(std::move(call));
    // One wake-up message stands for everything queued since the last run.
    if (wake && !::PostMessageW(m_window, kMessage, 0, 0))
        m_calls.pop_back();
}

void WindowThreadQueue::runPending()
{
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            if (m_calls.empty())
                return;
            call = std::move(m_calls.front());
            m_calls.pop_front();
            // Calls queued while this one runs need a wake-up of their own,
            // in case this one runs a modal loop.
            if (!m_calls.empty() && m_window)
                ::PostMessageW(m_window, kMessage, 0, 0);
        }
        call();
    }
}

} // namespace vellaro::win32
