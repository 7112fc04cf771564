// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A listener for jobs run without a window (benchmarks, fuzzing): it shows
/// nothing and keeps what the caller looks at afterwards.

#include "JobListener.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vellaro {

class SilentListener : public JobListener {
public:
    void setTitle(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void enableOpen(bool) override {}
    void setProgressRange(std::int64_t, std::int64_t maximum) override { reads = maximum; }
    void stepProgress() override {}
    void resetProgress() override {}
    void showError(const std::string&, const std::string&) override {}
    void conversionEnded(const ConversionOutcome& ended) override { outcome = ended; }

    /// The reads the job announced.
    std::int64_t reads = 0;
    /// What the job said at its end; none for a cancelled job.
    std::optional<ConversionOutcome> outcome;
};

} // namespace vellaro
