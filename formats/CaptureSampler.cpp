// SPDX-License-Identifier: MIT
#include "CaptureSampler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string_view>

namespace vellaro {
namespace {

// Candidate clocks are followed cheaply; the few that look regular long
// enough to keep samples of their own are bounded, as is their count.
constexpr std::size_t kMostClockCandidates = 4096;
// Turns the reader's changes into at most 256 columns of line levels, in a single pass. bit()
// updates the current column, and mark() closes the previous instant before opening the next, so a
// mark's values count only once another mark follows. With a given step time, columns are taken as
// the marks go by. Otherwise snapshots are kept, beside candidate clocks when the request leaves
// the timing open, because only the end of the dump shows whether a clock holds. run() then uses
// the best clock, or else a step drawn from the marks. Lines must be mapped before run().
constexpr int kMostClockBuffers = 16;
// A clock shows its period over at least two whole periods.
constexpr int kFewestClockRises = 3;

using Lines = std::array<std::uint8_t, kPages>;
using LineWords = std::array<std::uint64_t, kPages / 8>;

// Every mark compares all the pages' lines: eight pages a word, not a byte at a time.
LineWords wordsOf(const Lines& lines)
{
    // memcpy reads the bytes as words whatever their alignment. Byte order doesn't matter: the
    // words only go through bitwise operations and are copied back the same way.
    LineWords words;
    std::memcpy(words.data(), lines.data(), sizeof words);
    return words;
}

Lines linesMoved(const CaptureColumn& before, const CaptureColumn& now)
{
    const LineWords levels = wordsOf(now.levels), levelsBefore = wordsOf(before.levels);
    const LineWords unknown = wordsOf(now.unknown), unknownBefore = wordsOf(before.unknown);
    LineWords moved;
    // A line has moved when its level or its unknown state differs, so going from 0 to x counts
    // although both are read as 0.
    for (std::size_t w = 0; w < moved.size(); ++w)
        moved[w] = (levels[w] ^ levelsBefore[w]) | (unknown[w] ^ unknownBefore[w]);
    Lines lines;
    std::memcpy(lines.data(), moved.data(), sizeof lines);
    return lines;
}

void addLines(Lines& into, const Lines& more)
{
    LineWords words = wordsOf(into);
    const LineWords added = wordsOf(more);
    for (std::size_t w = 0; w < words.size(); ++w)
        words[w] |= added[w];
    std::memcpy(into.data(), words.data(), sizeof into);
}

/// "rst", "reset", "nrst", "rst_n", "resetn", "arst", "sys_rst"…: the word
/// itself, not "first" or "burst".
bool namesAReset(const std::string& name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto letter = [&](std::size_t i) {
        return std::isalpha(static_cast<unsigned char>(lower[i])) != 0;
    };
    for (const std::string_view word : {std::string_view("reset"), std::string_view("rst")}) {
        for (std::size_t at = lower.find(word); at != std::string::npos;
             at = lower.find(word, at + 1)) {
            // In "nrst" the word starts at 1, the n before it is taken in, and begin reaches 0: a
            // reset. In "first" it starts at 2 after an i, which is a letter and no known prefix,
            // so it is refused. Digits and underscores count as borders.
            std::size_t begin = at;
            std::size_t end = at + word.size();
            // Active low (n), asynchronous (a) or synchronous (s) before; active low after.
            if (begin > 0 && std::string_view("nas").find(lower[begin - 1]) != std::string::npos)
                --begin;
            if (end < lower.size() && (lower[end] == 'n' || lower[end] == 'b'))
                ++end;
            if ((begin == 0 || !letter(begin - 1)) && (end == lower.size() || !letter(end)))
                return true;
        }
    }
    return false;
}

} // namespace

// What is known of one candidate clock: the regularity of its edges, and the columns sampled at
// its falling edges. Once valid is false it stays out of the running for good.
struct CaptureSampler::Clock {
    int variable = 0;
    int slot = 0;
    int level = -1; ///< the last known level; -1 before the first
    bool valid = true;
    std::optional<std::uint64_t> lastRise;
    // In marks, not femtoseconds; 0 until a second rise gives the first interval.
    std::uint64_t period = 0;
    // Length of the first high phase, kept because it ends before the period is known; rise()
    // checks it afterwards.
    std::optional<std::uint64_t> firstHigh;
    int rises = 0;
    bool running = false; ///< taking a sample at each falling edge
    std::uint64_t firstEdge = 0;
    int taken = 0;
    bool continues = false;
    // The first sample is held here, so that a candidate which never reaches a second one needs no
    // buffer.
    CaptureColumn first;
    std::unique_ptr<CaptureColumn[]> columns;

    // k must be below taken. A k above 0 implies that the buffer exists, since fall() allocates it
    // for the second sample.
    const CaptureColumn& column(int k) const { return k == 0 && !columns ? first : columns[k]; }
};

// The reader must have read its declarations, as the timescale and variables are used here. A
// given step time or start, or a dump of our own, settles the timing without a clock, so none is
// watched.
CaptureSampler::CaptureSampler(VcdReader& reader, const Request& request,
                               std::function<bool(std::uint64_t)> progress)
    : m_reader(reader), m_request(request), m_progress(std::move(progress)),
      m_timescale(reader.timescale())
{
    if (!m_request.stepTime && !m_request.start && !m_request.ownDump)
        watchClocksAndResets();
}

CaptureSampler::~CaptureSampler() = default;

// Makes each one-bit channel a candidate clock, resets included, up to the limit. Aliases share a
// channel and are followed once, under the first name declared.
void CaptureSampler::watchClocksAndResets()
{
    const std::vector<VcdVariable>& variables = m_reader.variables();
    std::vector<bool> seen;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        const VcdVariable& variable = variables[v];
        if (!variable.hasBits || variable.width != 1)
            continue;
        const auto channel = static_cast<std::size_t>(variable.channel);
        if (channel >= seen.size())
            seen.resize(channel + 1);
        if (seen[channel] || m_clocks.size() == kMostClockCandidates)
            continue;
        seen[channel] = true;
        const int slot = m_reader.watch(variable.channel, 0);
        if (static_cast<std::size_t>(slot) >= m_slots.size())
            m_slots.resize(static_cast<std::size_t>(slot) + 1);
        m_slots[static_cast<std::size_t>(slot)].clock = static_cast<int>(m_clocks.size());
        m_slots[static_cast<std::size_t>(slot)].reset = namesAReset(variable.name);
        m_slots[static_cast<std::size_t>(slot)].variable = static_cast<int>(v);
        Clock& clock = m_clocks.emplace_back();
        clock.variable = static_cast<int>(v);
        clock.slot = slot;
    }
    m_clockPending.assign(m_clocks.size(), -1);
}

// A slot's first line is stored in place and further ones in moreLines, since one signal may drive
// several lines. A slot that also serves a clock keeps both uses in the same SlotUse, which
// ownLines() relies on.
void CaptureSampler::mapLine(int page, int line, int channel, int position)
{
    const int slot = m_reader.watch(channel, position);
    if (static_cast<std::size_t>(slot) >= m_slots.size())
        m_slots.resize(static_cast<std::size_t>(slot) + 1);
    SlotUse& use = m_slots[static_cast<std::size_t>(slot)];
    const auto mask = static_cast<std::uint8_t>(1u << line);
    if (use.page < 0) {
        use.page = page;
        use.mask = mask;
    } else {
        use.moreLines.emplace_back(page, mask);
    }
}

void CaptureSampler::setLine(int page, std::uint8_t mask, bool level, bool unknown)
{
    const auto p = static_cast<std::size_t>(page);
    m_now.levels[p] =
        static_cast<std::uint8_t>(level ? m_now.levels[p] | mask : m_now.levels[p] & ~mask);
    m_now.unknown[p] =
        static_cast<std::uint8_t>(unknown ? m_now.unknown[p] | mask : m_now.unknown[p] & ~mask);
}

void CaptureSampler::bit(int slot, bool level, bool unknown)
{
    SlotUse& use = m_slots[static_cast<std::size_t>(slot)];
    if (use.page >= 0) {
        setLine(use.page, use.mask, level, unknown);
        for (const auto& [page, mask] : use.moreLines)
            setLine(page, mask, level, unknown);
    }
    if (use.clock >= 0) {
        // Holds the clock's last value within the mark: -1 for no change, -2 for x or z, else the
        // level. A clock enters the touched list once per mark, and a pulse that returns within
        // the mark leaves no edge.
        std::int8_t& pending = m_clockPending[static_cast<std::size_t>(use.clock)];
        if (pending == -1)
            m_touchedClocks.push_back(use.clock);
        pending = static_cast<std::int8_t>(unknown ? -2 : level);
    }
    if (use.reset && !unknown) {
        // The first known level is no change, and x or z is ignored: 0, x, 1 is one change and 0,
        // x, 0 is none. Either direction counts, so the polarity need not be known.
        if (use.resetLevel >= 0 && use.resetLevel != static_cast<int>(level)) {
            m_resetChanged = true;
            m_lastReset = use.variable;
        }
        use.resetLevel = level;
    }
}

bool CaptureSampler::proceed(std::uint64_t bytesRead)
{
    return !m_progress || m_progress(bytesRead);
}

// Marks must come in rising order, as the intervals are unsigned. The first mark fixes the start;
// each later one closes the mark before it. False tells the reader to stop.
bool CaptureSampler::mark(std::uint64_t time)
{
    if (!m_last) {
        m_first = time;
        m_start = m_request.start.value_or(static_cast<std::uint64_t>(femtoseconds(time)));
        m_lastMarkBeforeStart = marksUntil(m_start);
        if (m_request.stepTime)
            sampleAtFixedSteps(femtoseconds(time));
    } else {
        endOfMark(*m_last, time);
        const std::uint64_t interval = time - *m_last;
        // A shorter interval brings step 255 nearer, so later snapshots are of no use. From start
        // 0, going from 10 to 4 moves the last mark kept from 2550 to 1020.
        if (!m_shortest || interval < *m_shortest) {
            m_shortest = interval;
            m_lastMarkKept = marksUntil(m_start + 255 * femtoseconds(interval));
            while (!m_history.empty() && m_history.back().time > m_lastMarkKept)
                m_history.pop_back();
        }
    }
    m_last = time;
    // A 257th sample tells the capture goes on; nothing after it is needed.
    return !m_request.stepTime || m_taken <= kSteps;
}

void CaptureSampler::endOfMark(std::uint64_t time, std::uint64_t next)
{
    if (m_request.stepTime) {
        sampleAtFixedSteps(femtoseconds(next));
        return;
    }
    keepForShortestInterval(time);
    followClocks(time);
}

// The last mark at or before an instant in femtoseconds: with a timescale of 1000, 2500 gives 2.
// The result is capped so that the cast can't wrap.
std::uint64_t CaptureSampler::marksUntil(Wide instant) const
{
    return static_cast<std::uint64_t>(
        std::min<Wide>(instant / m_timescale, std::numeric_limits<std::uint64_t>::max()));
}

// Takes the steps strictly before until, with the values standing since the last mark. For a step
// of 10 and marks at 0 and 25, closing the first takes 0, 10 and 20; a step at 25 exactly waits
// for the new values. The 257th is counted but not stored.
void CaptureSampler::sampleAtFixedSteps(Wide until)
{
    const Wide step = *m_request.stepTime;
    while (m_taken <= kSteps && m_start + step * static_cast<unsigned>(m_taken) < until) {
        if (m_taken < kSteps)
            m_samples.columns.push_back(m_now);
        ++m_taken;
    }
}

void CaptureSampler::keepForShortestInterval(std::uint64_t time)
{
    // Of the marks up to the start, only the latest matters to step 0, so each replaces the one
    // before.
    if (time <= m_lastMarkBeforeStart) {
        m_beforeStart = Snapshot{time, m_now};
        return;
    }
    if (m_shortest && time > m_lastMarkKept)
        return;
    m_history.push_back(Snapshot{time, m_now});
}

CaptureSampler::Lines CaptureSampler::ownLines(const Clock& clock) const
{
    Lines lines{};
    const SlotUse& use = m_slots[static_cast<std::size_t>(clock.slot)];
    if (use.page >= 0)
        lines[static_cast<std::size_t>(use.page)] |= use.mask;
    for (const auto& [page, mask] : use.moreLines)
        lines[static_cast<std::size_t>(page)] |= mask;
    return lines;
}

// True when lines has a bit that the clock's own signal does not drive. A clock moves its own
// lines at each edge, which must not count against it or in its favour.
bool CaptureSampler::othersIn(const Clock& clock, const Lines& lines) const
{
    const Lines own = ownLines(clock);
    for (std::size_t page = 0; page < lines.size(); ++page)
        if (lines[page] & ~own[page])
            return true;
    return false;
}

void CaptureSampler::followClocks(std::uint64_t time)
{
    // Which lines this mark moved; the first mark only sets them.
    const Lines moved = linesMoved(m_before, m_now);
    if (time != m_first)
        addLines(m_everMoved, moved);
    m_before = m_now;
    // Handled before the edges below, so that a rise at the very mark of the reset change finds
    // m_resetTime already set and does not start the steps. Periods and levels are kept; only the
    // samples start over.
    if (m_resetChanged) {
        // The steps start at the first rising edge after the reset ends.
        for (Clock& clock : m_clocks) {
            clock.running = false;
            clock.taken = 0;
            clock.continues = false;
        }
        m_resetTime = time;
        m_resetSeen = true;
        m_resetChanged = false;
    }
    for (const int index : m_touchedClocks) {
        Clock& clock = m_clocks[static_cast<std::size_t>(index)];
        std::int8_t& pending = m_clockPending[static_cast<std::size_t>(index)];
        const int level = pending;
        pending = -1;
        // An x is tolerated only before the first known level. That first level is no edge either:
        // a clock that begins at 1 has not risen.
        if (level == -2)
            clock.valid = clock.level < 0; // x before it starts only
        else if (level != clock.level && clock.level < 0)
            clock.level = level;
        else if (level != clock.level) {
            clock.level = level;
            if (level == 1)
                rise(clock, time);
            else
                fall(clock, time, moved);
        }
        if (!clock.valid) {
            // No longer followed: its changes cost nothing more.
            SlotUse& use = m_slots[static_cast<std::size_t>(clock.slot)];
            use.clock = -1;
            // The reader may drop the slot only if no mapped line and no reset still needs its
            // changes.
            if (use.page < 0 && !use.reset)
                m_reader.forget(clock.slot);
            if (clock.columns) {
                clock.columns.reset();
                --m_clockBuffers;
            }
        }
    }
    m_touchedClocks.clear();
}

// The first interval sets the period and later ones must equal it: rises at 10, 20 and 30 give 10.
// The first high phase can only be checked here, so a fall at 15 passes and one at 14 does not.
void CaptureSampler::rise(Clock& clock, std::uint64_t time)
{
    if (clock.lastRise) {
        const std::uint64_t interval = time - *clock.lastRise;
        if (clock.period == 0) {
            clock.period = interval;
            if (clock.firstHigh && 2 * *clock.firstHigh != interval)
                clock.valid = false;
        } else if (interval != clock.period) {
            clock.valid = false;
        }
    }
    ++clock.rises;
    clock.lastRise = time;
    // After a reset, the first step belongs to a rise strictly later than the change.
    if (!clock.running && (!m_resetSeen || time > m_resetTime)) {
        clock.running = true;
        clock.firstEdge = time;
        clock.taken = 0;
    }
}

void CaptureSampler::fall(Clock& clock, std::uint64_t time, const Lines& moved)
{
    // A line that moves where the clock samples it does not follow the clock:
    // a logic analyser's channel that happens to toggle evenly, say.
    if (clock.running && othersIn(clock, moved))
        clock.valid = false;
    if (clock.lastRise) {
        const std::uint64_t high = time - *clock.lastRise;
        // Sampled half a period after the rising edge: at the falling one.
        if (clock.period != 0 && 2 * high != clock.period)
            clock.valid = false;
        if (!clock.firstHigh)
            clock.firstHigh = high;
    }
    // The column is taken after the checks, so a fall that disqualifies the clock stores nothing.
    // Between a reset and the next rise, falls are checked but not sampled.
    if (!clock.running || !clock.valid)
        return;
    if (clock.taken == kSteps) {
        clock.continues = true;
        return;
    }
    if (clock.columns) {
        clock.columns[static_cast<std::size_t>(clock.taken)] = m_now;
    } else if (clock.taken == 0) {
        clock.first = m_now;
    } else {
        // Each buffer holds 256 columns, so only a limited number of clocks may own one at a time;
        // a candidate reaching its second sample when none is left is dropped. followClocks()
        // gives a buffer back when its clock fails.
        if (m_clockBuffers == kMostClockBuffers) {
            clock.valid = false;
            return;
        }
        clock.columns = std::make_unique<CaptureColumn[]>(kSteps);
        clock.columns[0] = clock.first;
        clock.columns[static_cast<std::size_t>(clock.taken)] = m_now;
        ++m_clockBuffers;
    }
    ++clock.taken;
}

// Among the clocks that lasted, the shortest period wins, and the first declared on a tie. Lines
// moved by the first mark are not in m_everMoved, so a signal merely set there does not count as
// following a clock.
std::optional<int> CaptureSampler::bestClock() const
{
    std::optional<int> best;
    for (std::size_t c = 0; c < m_clocks.size(); ++c) {
        const Clock& clock = m_clocks[c];
        // A clock that nothing else follows replays nothing.
        if (!clock.valid || clock.rises < kFewestClockRises || clock.period < 2 ||
            clock.taken == 0 || !othersIn(clock, m_everMoved))
            continue;
        // Its steps must count in femtoseconds as any step time does.
        if (femtoseconds(clock.firstEdge) + femtoseconds(clock.period) * (kSteps + 1) >
            std::numeric_limits<std::uint64_t>::max())
            continue;
        if (!best || clock.period < m_clocks[static_cast<std::size_t>(*best)].period)
            best = static_cast<int>(c);
    }
    return best;
}

// False with an empty error means the reader failed; false with a text means the timing was
// refused. m_taken counts fixed steps only, so the other two ways set continues themselves.
bool CaptureSampler::run()
{
    if (!m_reader.readChanges(*this))
        return false;
    m_samples.continues = m_taken > kSteps;
    CaptureTiming& timing = m_samples.timing;
    if (m_request.stepTime) {
        timing.stepTime = *m_request.stepTime;
        timing.start = m_first ? m_start : m_request.start.value_or(0);
        return true;
    }
    if (const std::optional<int> best = bestClock()) {
        const Clock& clock = m_clocks[static_cast<std::size_t>(*best)];
        for (int k = 0; k < clock.taken; ++k)
            m_samples.columns.push_back(clock.column(k));
        m_samples.continues = clock.continues;
        timing.stepTime = static_cast<std::uint64_t>(femtoseconds(clock.period));
        timing.firstEdge = static_cast<std::uint64_t>(femtoseconds(clock.firstEdge));
        // Half a period is exact: fall() and rise() only kept clocks whose high phase is half the
        // period. A first edge at 25 ns and a 10 ns period start the steps at 30 ns.
        timing.start = timing.firstEdge + timing.stepTime / 2;
        timing.clock = clock.variable;
        if (m_lastReset) {
            timing.reset = m_lastReset;
            timing.resetEnd = static_cast<std::uint64_t>(femtoseconds(m_resetTime));
        }
        return true;
    }
    // Our dumps end at the end of step 255.
    std::optional<std::uint64_t> step = m_shortest;
    // Lines may stay still for several steps, so the shortest interval can exceed the true step. A
    // dump from 0 to 2560 has steps of 10 whatever its marks between.
    if (m_request.ownDump && m_first == 0u && m_last && *m_last % kSteps == 0 && *m_last > 0)
        step = *m_last / kSteps;
    const Wide stepTime = step ? femtoseconds(*step) : 0;
    if (!step || stepTime > UINT64_MAX) {
        m_error = "la capture n'a pas deux instants : la durée d'un pas ne s'en déduit pas, "
                  "donnez-la";
        return false;
    }
    timing.stepTime = static_cast<std::uint64_t>(stepTime);
    timing.start = m_start;
    // A step implies that m_last is set. That mark only ends the capture: an instant at or past it
    // gives no column.
    const Wide end = femtoseconds(*m_last);
    std::size_t next = 0;
    const CaptureColumn zero;
    for (int k = 0;; ++k) {
        const Wide instant = m_start + stepTime * static_cast<unsigned>(k);
        if (instant >= end)
            break;
        if (k == kSteps) {
            m_samples.continues = true;
            break;
        }
        // Snapshots and instants both rise, so next never goes back; it ends one past the latest
        // snapshot at or before the instant.
        while (next < m_history.size() && femtoseconds(m_history[next].time) <= instant)
            ++next;
        // Before any snapshot in the history, the last mark up to the start applies, or a blank
        // column when the start precedes the first mark.
        m_samples.columns.push_back(next > 0        ? m_history[next - 1].column
                                    : m_beforeStart ? m_beforeStart->column
                                                    : zero);
    }
    return true;
}

} // namespace vellaro
