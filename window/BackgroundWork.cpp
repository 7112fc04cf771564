// SPDX-License-Identifier: MIT
#include "BackgroundWork.h"

#include "FailureMessage.h"
#include "WorkerThread.h"

namespace vellaro {

// Runs a body on a worker thread while another thread polls its progress through atomics. start()
// makes a Thread whose execute() calls run(), which turns an exception into text for failure().
// The destructor cancels and waits, because the body's thread uses this object until run()
// returns.
class BackgroundWork::Thread final : public WorkerThread {
public:
    explicit Thread(BackgroundWork& work) : m_work(work) {}
    ~Thread() override { waitFor(); }

private:
    void execute() override { m_work.run(); }
    BackgroundWork& m_work;
};

BackgroundWork::BackgroundWork(Body body) : m_body(std::move(body)) {}

BackgroundWork::~BackgroundWork()
{
    cancel();
    wait();
}

void BackgroundWork::start()
{
    if (m_thread)
        return;
    m_thread = std::make_unique<Thread>(*this);
    m_thread->resume();
}

void BackgroundWork::run()
{
    const WorkProgress progress = [this](std::uint64_t done, std::uint64_t total) {
        m_done.store(done);
        m_total.store(total);
        return !m_cancelled.load();
    };
    try {
        m_body(progress);
    } catch (...) {
        m_failure = failureMessage(std::current_exception());
    }
    // Set after failures too, so a poller waiting for finished() does not wait forever on a body
    // that threw.
    m_finished.store(true);
}

int BackgroundWork::permille() const
{
    const std::uint64_t total = m_total.load();
    const std::uint64_t done = m_done.load();
    if (total == 0)
        return 0;
    // The product is taken in double, so large byte counts cannot overflow; 1 of 3 gives 333.
    return done >= total
               ? 1000
               : static_cast<int>(static_cast<double>(done) * 1000.0 / static_cast<double>(total));
}

void BackgroundWork::wait()
{
    if (m_thread)
        m_thread->waitFor();
}

WorkEnd runInPlace(const BackgroundWork::Body& body)
{
    BackgroundWork work(body);
    // No Thread exists here, so the destructor's wait() returns at once.
    work.run();
    return {false, work.failure()};
}

} // namespace vellaro
