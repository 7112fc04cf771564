// SPDX-License-Identifier: MIT
#pragma once

#include "Dispatcher.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace vellaro {

/// Carries a call onto the thread of a Qt object. The calls wait in a queue of
/// our own under a standard lock, and only a bare queued "run one" crosses
/// through Qt's event queue, so every hand-over between the threads is one that
/// ThreadSanitizer can see. Calls still queued when the target is destroyed are
/// dropped with it.
class QueuedDispatcher final : public QObject, public Dispatcher {
    Q_OBJECT
public:
    /// Lives on @p target's thread, as its child.
    explicit QueuedDispatcher(QObject& target);

    void post(std::function<void()> call) override;

private slots:
    void runOne();

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
};

} // namespace vellaro
