#include "WindowJobListener.h"

#include "JobControl.h"
#include "Unit1.h"

#include <QMetaObject>
#include <QString>

#include <algorithm>
#include <limits>

namespace vellaro {
namespace {

int clampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

WindowJobListener::WindowJobListener(TForm1& form, std::shared_ptr<JobControl> control)
    : m_link(std::make_shared<Link>()), m_control(std::move(control))
{
    m_link->form = &form;
}

WindowJobListener::~WindowJobListener() = default;

void WindowJobListener::detach()
{
    std::lock_guard lock(m_link->mutex);
    m_link->form = nullptr;
}

// Queues @p apply for the window's thread; it is skipped there once the job is
// cancelled. False when the window has already let go.
template <class Apply> bool WindowJobListener::post(Apply apply)
{
    std::lock_guard lock(m_link->mutex);
    TForm1* form = m_link->form;
    if (!form)
        return false;
    // Posting under the link's lock: detach() cannot slip in between the check
    // and the post, so the form is alive when its queue receives the call.
    QMetaObject::invokeMethod(
        form,
        [form, link = m_link, control = m_control, apply = std::move(apply)] {
            // Taking the lock the job posted under hands its data over in a way
            // the standard library (and ThreadSanitizer) sees, not only Qt's queue.
            {
                std::lock_guard handOver(link->mutex);
            }
            if (!control->cancelled())
                apply(*form);
        },
        Qt::QueuedConnection);
    return true;
}

template <class Apply> void WindowJobListener::postAndWait(Apply apply)
{
    const std::uint64_t ticket = ++m_sent;
    const bool posted =
        post([link = m_link, control = m_control, ticket, apply = std::move(apply)](TForm1& form) {
            apply(form);
            control->notify([&] { link->applied = ticket; });
        });
    if (posted)
        m_control->waitUntil([&] { return m_link->applied >= ticket; });
}

void WindowJobListener::setTitle(const std::string& text)
{
    post([text = QString::fromStdString(text)](TForm1& form) { form.applyTitle(text); });
}

void WindowJobListener::setStatus(const std::string& text)
{
    post([text = QString::fromStdString(text)](TForm1& form) { form.applyStatus(text); });
}

void WindowJobListener::enableOpen(bool enabled)
{
    post([enabled](TForm1& form) { form.applyOpenEnabled(enabled); });
}

void WindowJobListener::setProgressRange(std::int64_t minimum, std::int64_t maximum)
{
    post([minimum = clampToInt(minimum), maximum = clampToInt(maximum)](TForm1& form) {
        form.applyProgressRange(minimum, maximum);
    });
}

void WindowJobListener::stepProgress()
{
    postAndWait([](TForm1& form) { form.applyProgressStep(); });
}

void WindowJobListener::resetProgress()
{
    post([](TForm1& form) { form.applyProgressReset(); });
}

void WindowJobListener::showError(const std::string& message, const std::string& caption)
{
    postAndWait([message = QString::fromStdString(message),
                 caption = QString::fromStdString(caption)](TForm1& form) {
        form.applyError(message, caption);
    });
}

} // namespace vellaro
