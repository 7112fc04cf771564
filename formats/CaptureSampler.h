// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The levels of a capture's mapped lines at the instants of its steps, found
/// in the one pass that reads it: at given instants, at the capture's shortest
/// interval, or half a period after each rising edge of a clock it holds.

#include "StepTable.h"
#include "VcdReader.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

/// Every page's byte at one instant, and which of its lines read x or z.
struct CaptureColumn {
    std::array<std::uint8_t, kPages> levels{};
    std::array<std::uint8_t, kPages> unknown{};
};

/// How the steps were placed, for the report.
struct CaptureTiming {
    std::uint64_t stepTime = 0; ///< femtoseconds
    std::uint64_t start = 0;    ///< the instant of step 0
    /// The clock the steps follow: its variable, its first rising edge of step
    /// 0 (femtoseconds), and the reset whose end comes before it.
    std::optional<int> clock;
    std::uint64_t firstEdge = 0;
    std::optional<int> reset;
    std::uint64_t resetEnd = 0;
};

struct CaptureSamples {
    std::vector<CaptureColumn> columns; ///< step by step, at most kSteps
    /// The capture goes on past step 255.
    bool continues = false;
    CaptureTiming timing;
};

class CaptureSampler final : public VcdChanges {
public:
    struct Request {
        std::optional<std::uint64_t> stepTime;
        std::optional<std::uint64_t> start;
        /// A dump we wrote: its steps end at its last mark.
        bool ownDump = false;
    };
    /// @p reader has read its declarations; the sampler watches what it needs.
    CaptureSampler(VcdReader& reader, const Request& request,
                   std::function<bool(std::uint64_t)> progress);
    ~CaptureSampler() override;

    /// Line @p line of page @p page follows bit @p position of @p channel.
    void mapLine(int page, int line, int channel, int position);
    /// Reads the changes; false with the reader's error, or when no step time
    /// can be told (error() then says why).
    bool run();
    const CaptureSamples& samples() const { return m_samples; }
    const std::string& error() const { return m_error; }

    bool mark(std::uint64_t time) override;
    void bit(int slot, bool level, bool unknown) override;
    bool proceed(std::uint64_t bytesRead) override;

private:
    struct Clock;
    using Lines = std::array<std::uint8_t, kPages>; ///< a mask of lines a page
    struct SlotUse {
        /// The first line it drives, as its page and mask; any further ones.
        int page = -1;
        std::uint8_t mask = 0;
        std::vector<std::pair<int, std::uint8_t>> moreLines;
        int clock = -1; ///< while it may still be one
        bool reset = false;
        int resetLevel = -1;
        int variable = 0;
    };
    struct Snapshot {
        std::uint64_t time; ///< marks
        CaptureColumn column;
    };
    __extension__ using Wide = unsigned __int128;

    void watchClocksAndResets();
    void endOfMark(std::uint64_t time, std::uint64_t next);
    void sampleAtFixedSteps(Wide until);
    void keepForShortestInterval(std::uint64_t time);
    void followClocks(std::uint64_t time);
    void rise(Clock& clock, std::uint64_t time);
    void setLine(int page, std::uint8_t mask, bool level, bool unknown);
    void fall(Clock& clock, std::uint64_t time, const Lines& moved);
    Lines ownLines(const Clock& clock) const;
    bool othersIn(const Clock& clock, const Lines& lines) const;
    std::optional<int> bestClock() const;
    Wide femtoseconds(std::uint64_t marks) const { return static_cast<Wide>(marks) * m_timescale; }
    /// The last mark at or before @p instant (femtoseconds).
    std::uint64_t marksUntil(Wide instant) const;

    VcdReader& m_reader;
    Request m_request;
    std::function<bool(std::uint64_t)> m_progress;
    std::uint64_t m_timescale;
    std::vector<SlotUse> m_slots;
    CaptureColumn m_now;
    std::optional<std::uint64_t> m_first, m_last; ///< marks
    std::optional<std::uint64_t> m_shortest;
    // At given steps.
    std::uint64_t m_start = 0;
    int m_taken = 0;
    // At the shortest interval: what the window of 256 of them may need.
    std::optional<Snapshot> m_beforeStart;
    std::deque<Snapshot> m_history;
    // The same bounds in marks, so that a mark is placed without multiplying.
    std::uint64_t m_lastMarkBeforeStart = 0;
    std::uint64_t m_lastMarkKept = 0;
    // At a clock.
    std::vector<Clock> m_clocks;
    /// What each candidate clock was written this mark: 0, 1, or -2 for unknown.
    std::vector<std::int8_t> m_clockPending;
    std::vector<int> m_touchedClocks;
    CaptureColumn m_before;
    Lines m_everMoved{};
    bool m_resetChanged = false;
    bool m_resetSeen = false;
    std::optional<int> m_lastReset;
    std::uint64_t m_resetTime = 0;
    int m_clockBuffers = 0;
    CaptureSamples m_samples;
    std::string m_error;
};

} // namespace vellaro
