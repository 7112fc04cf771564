// SPDX-License-Identifier: MIT
#include "WorkerThread.h"

namespace vellaro {

WorkerThread::~WorkerThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

void WorkerThread::resume()
{
    if (m_started)
        return;
    m_started = true;
    if (m_freeOnTerminate) {
        // The body may delete this object at any moment from here on, so the
        // thread handle must not live in it.
        std::thread(&WorkerThread::threadMain, this).detach();
    } else {
        m_thread = std::thread(&WorkerThread::threadMain, this);
    }
}

void WorkerThread::runHere()
{
    if (m_started || m_freeOnTerminate)
        return;
    m_started = true;
    threadMain();
}

void WorkerThread::waitFor()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void WorkerThread::threadMain()
{
    const bool freeSelf = m_freeOnTerminate;
    try {
        execute();
    } catch (...) {
        // A body that throws ends its thread, never the process.
    }
    if (freeSelf)
        delete this;
}

} // namespace vellaro
