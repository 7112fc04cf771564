// SPDX-License-Identifier: MIT
#include "QueuedDispatcher.h"

#include <QMetaObject>

#include <utility>

namespace vellaro {

QueuedDispatcher::QueuedDispatcher(QObject& target) : QObject(&target) {}

void QueuedDispatcher::post(std::function<void()> call)
{
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    // One queued event per call keeps them in the order posted.
    QMetaObject::invokeMethod(this, "runOne", Qt::QueuedConnection);
}

void QueuedDispatcher::runOne()
{
    std::function<void()> call;
    {
        const std::lock_guard lock(m_mutex);
        if (m_calls.empty())
            return;
        call = std::move(m_calls.front());
        m_calls.pop_front();
    }
    call();
}

} // namespace vellaro
