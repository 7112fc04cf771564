/*
 * Turns calls made on the job's thread into closures that the window's thread runs from its queue.
 * Texts are widened and ranges clamped before queuing, so the closures own their values. Steps and
 * errors also block the job until the window has handled them, using a ticket shared by both
 * threads.
 */
#include "Win32JobListener.h"

#include "Unit1.h"
#include "WideText.h"
#include "WindowThreadQueue.h"

#include "JobControl.h"

#include <algorithm>
#include <limits>

namespace vellaro::win32 {
namespace {

int clampToInt(std::int64_t value)
{
    // A maximum of 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

Win32JobListener::Win32JobListener(std::shared_ptr<WindowThreadQueue> queue, TForm1& form,
                                   std::shared_ptr<JobControl> control)
    : m_queue(std::move(queue)), m_form(form), m_control(std::move(control))
{
}

template <class Apply> bool Win32JobListener::post(Apply apply)
{
    // Cancellation is tested when the closure runs, so calls queued before it are dropped too. The
    // form is held by plain pointer and must outlive them.
    return m_queue->post([form = &m_form, control = m_control, apply = std::move(apply)] {
        if (!control->cancelled())
            apply(*form);
    });
}

template <class Apply> void Win32JobListener::postAndWait(Apply apply)
{
    const std::uint64_t ticket = ++m_sent;
    const bool posted = post(
        [applied = m_applied, control = m_control, ticket, apply = std::move(apply)](TForm1& form) {
            apply(form);
            // The ticket is written after apply returns, so the job cannot wake early: the third
            // wait ends once it reaches 3.
            control->notify([&] { applied->ticket = ticket; });
        });
    // A refused closure would never raise the ticket, so there is nothing to wait for.
    if (posted)
        m_control->waitUntil([&] { return m_applied->ticket >= ticket; });
}

void Win32JobListener::setTitle(const std::string& text)
{
    post([text = widen(text)](TForm1& form) { form.applyTitle(text); });
}

void Win32JobListener::setStatus(const std::string& text)
{
    post([text = widen(text)](TForm1& form) { form.applyStatus(text); });
}

void Win32JobListener::enableOpen(bool enabled)
{
    post([enabled](TForm1& form) { form.applyOpenEnabled(enabled); });
}

void Win32JobListener::setProgressRange(std::int64_t minimum, std::int64_t maximum)
{
    post([minimum = clampToInt(minimum), maximum = clampToInt(maximum)](TForm1& form) {
        form.applyProgressRange(minimum, maximum);
    });
}

void Win32JobListener::stepProgress()
{
    postAndWait([](TForm1& form) { form.applyProgressStep(); });
}

void Win32JobListener::resetProgress()
{
    post([](TForm1& form) { form.applyProgressReset(); });
}

void Win32JobListener::showError(const std::string& message, const std::string& caption)
{
    postAndWait([message = widen(message), caption = widen(caption)](TForm1& form) {
        form.applyError(message, caption);
    });
}

} // namespace vellaro::win32
