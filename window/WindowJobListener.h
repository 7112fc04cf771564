// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A job's notifications carried onto the window's thread.

#include "JobListener.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace vellaro {

class Dispatcher;
class JobControl;
class MainWindowRules;

/// Posts each notification of a job to the window's rules through the front
/// end's Dispatcher. The job's waits (step progress, error box) end when the
/// window has applied them or when the job is cancelled; nothing ever blocks
/// on the window at close. Once detached, nothing more reaches the window, not
/// even a call already posted.
class WindowJobListener final : public JobListener {
public:
    /// @p rules expires when the window's rules are destroyed: a call still
    /// queued then is dropped.
    WindowJobListener(std::weak_ptr<MainWindowRules> rules, Dispatcher& dispatcher,
                      std::shared_ptr<JobControl> control);
    ~WindowJobListener() override;

    /// The window lets go (it is closing); call on the window's thread.
    void detach();

    void setTitle(const std::string& text) override;
    void setStatus(const std::string& text) override;
    void enableOpen(bool enabled) override;
    void setProgressRange(std::int64_t minimum, std::int64_t maximum) override;
    void stepProgress() override;
    void resetProgress() override;
    void showError(const std::string& message, const std::string& caption) override;
    void conversionEnded(const ConversionOutcome& outcome) override;

private:
    /// What the job's thread and the window's thread share.
    struct Link {
        std::mutex mutex;
        std::weak_ptr<MainWindowRules> rules; // empty once detached
        Dispatcher* dispatcher = nullptr;     // null once detached
        std::uint64_t applied = 0;            // under the control's lock
    };

    template <class Apply> bool post(Apply apply);
    template <class Apply> void postAndWait(Apply apply);

    std::shared_ptr<Link> m_link;
    std::shared_ptr<JobControl> m_control;
    std::uint64_t m_sent = 0; // the job's thread only
};

} // namespace vellaro
