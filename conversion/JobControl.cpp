// SPDX-License-Identifier: MIT
#include "JobControl.h"

namespace vellaro {

void JobControl::cancel()
{
    // Waking the waiters lets waitUntil() return false, even when its own predicate holds by then.
    notify([this] { m_cancelled = true; });
}

bool JobControl::cancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void JobControl::markFinished()
{
    notify([this] { m_finished = true; });
}

bool JobControl::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

bool JobControl::waitFinished(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate is tested first and after each wakeup, so a cancel() or other notify() does
    // not end the wait early.
    return m_changed.wait_for(lock, timeout, [this] { return m_finished; });
}

} // namespace vellaro
