// SPDX-License-Identifier: MIT
#include "WindowJobListener.h"

#include "Dispatcher.h"
#include "JobControl.h"
#include "MainWindowRules.h"
#include "SheetFindings.h"


namespace vellaro {
WindowJobListener::WindowJobListener(std::weak_ptr<MainWindowRules> rules, Dispatcher& dispatcher,
                                     std::shared_ptr<JobControl> control)
    : m_link(std::make_shared<Link>()), m_control(std::move(control))
{
    m_link->rules = std::move(rules);
    m_link->dispatcher = &dispatcher;
}

WindowJobListener::~WindowJobListener() = default;

void WindowJobListener::detach()
{
    std::lock_guard lock(m_link->mutex);
    m_link->rules.reset();
    m_link->dispatcher = nullptr;
}

// Posts @p apply for the window's thread, where it is skipped once the window
// has let go or the job is cancelled. False when the window has already let go.
template <class Apply> bool WindowJobListener::post(Apply apply)
{
    std::lock_guard lock(m_link->mutex);
    if (!m_link->dispatcher)
        return false;
    // Posting under the link's lock: detach() cannot slip in between the check
    // and the post, so the dispatcher is alive when it receives the call.
    m_link->dispatcher->post([link = m_link, control = m_control, apply = std::move(apply)] {
        // Detaching and destroying the rules happen on this thread too, so
        // what is read here stays true while the call runs; taking the lock
        // also hands the job's data over in a way the standard library (and
        // ThreadSanitizer) sees.
        std::shared_ptr<MainWindowRules> rules;
        {
            std::lock_guard handOver(link->mutex);
            rules = link->rules.lock();
        }
        if (rules && !control->cancelled())
            apply(*rules);
    });
    return true;
}

template <class Apply> void WindowJobListener::postAndWait(Apply apply)
{
    const std::uint64_t ticket = ++m_sent;
    const bool posted = post([link = m_link, control = m_control, ticket,
                              apply = std::move(apply)](MainWindowRules& rules) {
        apply(rules);
        control->notify([&] { link->applied = ticket; });
    });
    if (posted)
        m_control->waitUntil([&] { return m_link->applied >= ticket; });
}

void WindowJobListener::setTitle(const std::string& text)
{
    post([text](MainWindowRules& rules) { rules.applyTitle(text); });
}

void WindowJobListener::setStatus(const std::string& text)
{
    post([text](MainWindowRules& rules) { rules.applyStatus(text); });
}

void WindowJobListener::enableOpen(bool enabled)
{
    post([enabled](MainWindowRules& rules) { rules.applyOpenEnabled(enabled); });
}

void WindowJobListener::setProgressRange(std::int64_t minimum, std::int64_t maximum)
{
    post([minimum, maximum](MainWindowRules& rules) {
        rules.applyProgressRange(minimum, maximum);
    });
}

void WindowJobListener::stepProgress()
{
    postAndWait([](MainWindowRules& rules) { rules.applyProgressStep(); });
}

void WindowJobListener::resetProgress()
{
    post([](MainWindowRules& rules) { rules.applyProgressReset(); });
}

void WindowJobListener::showError(const std::string& message, const std::string& caption)
{
    postAndWait([message, caption](MainWindowRules& rules) { rules.applyError(message, caption); });
}

void WindowJobListener::conversionEnded(const ConversionOutcome& outcome)
{
    // The findings pass reads the sheet again here, on the job's thread, so the
    // window never waits for it; the window lists and marks every one.
    std::optional<SheetFindings> findings =
        findSheetFindings(outcome.sheetPath, SheetFindings::kListAll);
    post([outcome, findings = std::move(findings)](MainWindowRules& rules) {
        rules.applyConversionEnded(outcome, findings);
    });
}

} // namespace vellaro
