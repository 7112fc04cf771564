#include "QueuedDispatcher.h"

#include <QMetaObject>
#include <QObject>

namespace vellaro {

void QueuedDispatcher::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(&m_target, std::move(call), Qt::QueuedConnection);
}

} // namespace vellaro
