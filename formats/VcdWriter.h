// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The image as a Value Change Dump, the signal file waveform viewers open.

#include "StepTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellaro {

/// The time one step of the image lasts on the chip.
struct StepTime {
    std::uint64_t femtoseconds = 1'000'000'000; ///< 1 us
};

/// "250ns", "1us", "2.5 ms", "1µs", "1h" (units h, min, s, ms, us or µs, ns, ps, fs)
/// in femtoseconds; std::nullopt for a malformed or zero duration, one finer than
/// 1 fs, or one past 2^64 - 1 fs.
std::optional<std::uint64_t> parseDuration(std::string_view text);

/// The one rule for the time of a step: from 1 fs to 5 h, and past 72 s a whole
/// number of picoseconds, so that the 256 steps count in the dump's 64-bit time.
bool isStepTimeInRange(std::uint64_t femtoseconds);

/// parseDuration() of a step time in range (isStepTimeInRange()).
std::optional<StepTime> parseStepTime(std::string_view text);

/// The dump of @p dataprog: one scope per page ("page0" to "page15"), in each the
/// one-bit wires "d0" to "d6" (bits 0 to 6) and "hold" (bit 7); step k starts at
/// k times @p stepTime, in the coarsest timescale that counts it exactly, and the
/// dump ends at the end of step 255. Values are written only where they change.
std::string imageVcd(const Image& dataprog, StepTime stepTime = {});

/// The identifier code of the @p index-th signal, as writers number them:
/// printable characters from "!" to "~", then two of them, and so on.
std::string vcdCode(int index);

} // namespace vellaro
