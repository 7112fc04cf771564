// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A thread object that is created suspended, started once, and may free itself.

#include <thread>

namespace vellaro {

/// Derive and override execute(). Create with new, optionally
/// setFreeOnTerminate(true), then resume(): a self-freeing thread deletes
/// itself when execute() returns and must not be touched after resume().
class WorkerThread {
public:
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void setFreeOnTerminate(bool free) { m_freeOnTerminate = free; }

    /// Starts the body on a thread of its own; only the first call counts.
    void resume();
    /// Waits for the body to return; for threads that do not free themselves.
    void waitFor();
    /// Runs the body on the calling thread instead, for a caller that would
    /// only start it and wait: no thread is started. Only the first resume()
    /// or runHere() counts; not for threads that free themselves.
    void runHere();

protected:
    WorkerThread() = default;
    virtual void execute() = 0;

private:
    void threadMain();

    std::thread m_thread;
    bool m_freeOnTerminate = false;
    bool m_started = false;
};

} // namespace vellaro
