// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Work that runs off the window's thread while a window shows its progress
/// and may cancel it: a long capture read, say. Whatever toolkit draws the
/// progress, it polls this from its own thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vellaro {

/// Told of how much of how much is done; false asks the work to stop.
using WorkProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct WorkEnd;

class BackgroundWork {
public:
    using Body = std::function<void(const WorkProgress&)>;
    explicit BackgroundWork(Body body);
    /// Cancels the work and waits for it.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    /// Runs the body on a thread of its own; only the first call counts.
    void start();
    /// 0 to 1000 of the work done, as its body last told.
    int permille() const;
    bool finished() const { return m_finished.load(); }
    /// Asks the body to stop at its next progress; it still finishes.
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }
    /// Waits until the body has returned.
    void wait();
    /// Why the body failed, when it threw (French); empty otherwise.
    const std::string& failure() const { return m_failure; }

private:
    class Thread;
    friend WorkEnd runInPlace(const Body& body);
    void run();

    Body m_body;
    std::unique_ptr<Thread> m_thread;
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    std::string m_failure; ///< written by the body's thread before m_finished
};

/// How a work shown with its progress ended.
struct WorkEnd {
    bool cancelled = false;
    std::string failure; ///< why it failed (French), when it threw
};

/// Runs @p body in the calling thread as BackgroundWork would, for views that
/// show no progress (tests, a missing display): never cancelled.
WorkEnd runInPlace(const BackgroundWork::Body& body);

} // namespace vellaro
