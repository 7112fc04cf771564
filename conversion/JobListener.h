#pragma once
/// @file
/// The notifications by which a conversion job keeps its window informed.

#include <cstdint>
#include <string>

namespace vellaro {

/// Called on the job's thread; an implementation carries each call over to the
/// window's thread. stepProgress() and showError() return only once the window
/// has applied them (or the job was cancelled). Texts are UTF-8.
class JobListener {
public:
    virtual ~JobListener() = default;

    virtual void setTitle(const std::string& text) = 0;
    virtual void setStatus(const std::string& text) = 0;
    /// Enables or greys the toolbar's "Ouvrir" button, then the menu item.
    virtual void enableOpen(bool enabled) = 0;
    virtual void setProgressRange(std::int64_t minimum, std::int64_t maximum) = 0;
    virtual void stepProgress() = 0;
    virtual void resetProgress() = 0;
    virtual void showError(const std::string& message, const std::string& caption) = 0;
};

} // namespace vellaro
