// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Cancellation and completion of a running job, shared by the job and whoever started it.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vellaro {

/// Lets the window stop a job it holds no reference to, and release any wait
/// of the job on the window.
class JobControl {
public:
    /// Asks the job to stop; it sends no further notification.
    void cancel();
    bool cancelled() const;

    /// Waits until @p ready() holds or the job is cancelled; false when cancelled.
    /// @p ready is evaluated under the control's lock, so whoever makes it true
    /// must call notify() afterwards.
    template <class Predicate> bool waitUntil(Predicate ready)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_cancelled || ready(); });
        return !m_cancelled;
    }
    /// Runs @p change under the control's lock, then wakes waiters.
    template <class Change> void notify(Change change)
    {
        {
            std::lock_guard lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }

    /// Called by the job as the last thing it does, once its files are closed.
    void markFinished();
    bool finished() const;
    /// Waits for markFinished(); false when @p timeout passed first.
    bool waitFinished(std::chrono::milliseconds timeout);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_cancelled = false;
    bool m_finished = false;
};

} // namespace vellaro
