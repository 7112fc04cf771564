#pragma once

#include "Dispatcher.h"

class QObject;

namespace vellaro {

/// Carries a call onto the thread of a Qt object with a queued call; calls
/// still queued when the object is destroyed are dropped.
class QueuedDispatcher final : public Dispatcher {
public:
    explicit QueuedDispatcher(QObject& target) : m_target(target) {}

    void post(std::function<void()> call) override;

private:
    QObject& m_target;
};

} // namespace vellaro
