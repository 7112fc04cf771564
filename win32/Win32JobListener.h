#pragma once

#include "JobListener.h"

#include <cstdint>
#include <memory>

namespace vellaro {
class JobControl;
}

namespace vellaro::win32 {

class TForm1;
class WindowThreadQueue;

/// Carries a job's notifications onto the window's thread through its queue.
/// The job's waits (step progress, error box) end when the window has applied
/// them or when the job is cancelled; a cancelled job's queued calls are skipped.
class Win32JobListener final : public JobListener {
public:
    Win32JobListener(std::shared_ptr<WindowThreadQueue> queue, TForm1& form,
                     std::shared_ptr<JobControl> control);

    void setTitle(const std::string& text) override;
    void setStatus(const std::string& text) override;
    void enableOpen(bool enabled) override;
    void setProgressRange(std::int64_t minimum, std::int64_t maximum) override;
    void stepProgress() override;
    void resetProgress() override;
    void showError(const std::string& message, const std::string& caption) override;

private:
    struct Applied {
        std::uint64_t ticket = 0; // under the control's lock
    };

    template <class Apply> bool post(Apply apply);
    template <class Apply> void postAndWait(Apply apply);

    std::shared_ptr<WindowThreadQueue> m_queue;
    TForm1& m_form;
    std::shared_ptr<JobControl> m_control;
    std::shared_ptr<Applied> m_applied = std::make_shared<Applied>();
    std::uint64_t m_sent = 0; // the job's thread only
};

} // namespace vellaro::win32
