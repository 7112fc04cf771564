#pragma once

#include "JobListener.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace vellaro {

class JobControl;
class TForm1;

/// Carries a job's notifications onto the window's thread. The job's waits
/// (step progress, error box) end when the window has applied them or when
/// the job is cancelled; nothing ever blocks on the window at close.
class WindowJobListener final : public JobListener {
public:
    WindowJobListener(TForm1& form, std::shared_ptr<JobControl> control);
    ~WindowJobListener() override;

    /// The window lets go (it is closing): nothing more reaches it.
    void detach();

    void setTitle(const std::string& text) override;
    void setStatus(const std::string& text) override;
    void enableOpen(bool enabled) override;
    void setProgressRange(std::int64_t minimum, std::int64_t maximum) override;
    void stepProgress() override;
    void resetProgress() override;
    void showError(const std::string& message, const std::string& caption) override;

private:
    /// What the job's thread and the window's thread share.
    struct Link {
        std::mutex mutex;
        TForm1* form = nullptr;    // null once detached
        std::uint64_t applied = 0; // under the control's lock
    };

    template <class Apply> bool post(Apply apply);
    template <class Apply> void postAndWait(Apply apply);

    std::shared_ptr<Link> m_link;
    std::shared_ptr<JobControl> m_control;
    std::uint64_t m_sent = 0; // the job's thread only
};

} // namespace vellaro
