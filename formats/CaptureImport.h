// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A recorded capture (Value Change Dump) sampled into an image: which signal
/// drives which line of which page, at which times.

#include "StepTable.h"
#include "VcdReader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

class ByteSource;

struct CaptureSettings {
    /// The time of one step, and of step 0, in femtoseconds; by default the
    /// dump's own (see importCapture).
    std::optional<std::uint64_t> stepTime;
    std::optional<std::uint64_t> start;
    /// "D3=0.d0,bus[3:0]=1.d0-d3"; empty for the default mapping.
    std::string map;
};

enum class CaptureMapping {
    ByName,   ///< a dump we wrote: scopes page0 to page15, wires d0 to d6 and hold
    Declared, ///< signals fill d0 to d6 of page 0, then of page 1, … in declared order
    Given,    ///< as the settings' map says
};

struct CaptureImport {
    Image image{};
    std::uint64_t stepTime = 0;
    std::uint64_t start = 0;
    /// The clock the steps follow by default, when the capture has one: its
    /// path, the rising edge of step 0, and the reset that ended before it.
    std::string clock;
    std::uint64_t firstEdge = 0;
    std::string reset;
    std::uint64_t resetEnd = 0;
    CaptureMapping mapping = CaptureMapping::Declared;
    /// "bus[3:0] → 1.d0-d3", one per signal mapped (a summary when by name).
    std::vector<std::string> mappingLines;
    /// What was cut, left at 0 or read as 0.
    std::vector<std::string> notes;
};

struct CaptureResult {
    std::optional<CaptureImport> capture;
    /// Why there is none: the line of the dump, or 0 for a map or setting.
    VcdError error;
    /// The error is the map's: a name the capture lacks, a line given twice, …
    bool mapRefused = false;
};

/// Samples the capture, in one pass: step k is the value of each mapped signal
/// at start + k × step time, x and z read as 0; the last mark ends the capture.
/// By default, a capture holding a clock (a one-bit signal toggling with one
/// fixed period) is sampled half a period after each of its rising edges from
/// the first one after a reset ends; any other capture at its shortest interval
/// between two marks from its first mark (for a dump we wrote, its last mark
/// over 256, the time it gives its steps). Past 256 steps the capture is cut (a
/// given step time reads no further); a shorter one leaves the rest at 0. Both
/// are noted. @p progress, when given, hears of the bytes read and may abandon.
CaptureResult importCapture(ByteSource& capture, const CaptureSettings& settings,
                            const std::function<bool(std::uint64_t)>& progress = {});

/// Told of the bytes read of how many; false abandons the reading.
using ReadingProgress = std::function<bool(std::uint64_t read, std::uint64_t total)>;
/// What importCapture() hears of its reading of @p source, told to @p progress
/// with the source's size; nothing when there is no @p progress.
std::function<bool(std::uint64_t)> readingOf(ByteSource& source, const ReadingProgress& progress);

/// "un pas toutes les 10 ns à partir de 30 ns", and the clock they follow.
std::string timingSummary(const CaptureImport& capture);

/// "signaux pris par leur nom", "… dans l'ordre de leur déclaration", or
/// "… comme @p givenBy les donne" (French, for the import's report).
std::string mappingSummary(CaptureMapping mapping, const std::string& givenBy);

/// What the import dialog shows before anything is sampled.
struct CaptureOverview {
    /// Each signal with lines, as "path (width bits)"; in declared order.
    std::vector<std::string> signalNames;
    CaptureMapping mapping = CaptureMapping::Declared;
    std::optional<std::uint64_t> stepTime;
    std::optional<std::uint64_t> start;
    VcdError error;
    bool readable = false;
};

/// Reads the capture's declarations and the defaults an import would take.
CaptureOverview inspectCapture(ByteSource& capture,
                               const std::function<bool(std::uint64_t)>& progress = {});

/// "0", "5 µs", "2.5 ms": the duration in the coarsest unit that gives it
/// with at most three decimals, exactly.
std::string formatDuration(std::uint64_t femtoseconds);

/// A start time as "--start" takes it: a duration as the step time is given,
/// or 0 with or without a unit.
std::optional<std::uint64_t> parseStartTime(std::string_view text);

} // namespace vellaro
