// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The words the windows, the messages and the files show people, spelt once
/// (UTF-8): whatever names a hold, a page, a step or a duration for a person
/// takes it from here, so that every window and every message says it alike.
///
/// Names that other tools read are not words for people and stay with the
/// files that hold them: a VCD's wires ("hold") and its timescale ("us"), the
/// lines of a capture's mapping ("2.hold") and a recipe's keys ("hold=on").

#include <array>
#include <cstdint>
#include <string>

namespace vellaro::words {

/// Bit 7, the hold marker, and a held step: "maintien", plural "maintiens".
inline constexpr const char* kHold = "maintien";
inline constexpr const char* kHolds = "maintiens";

/// A step of a page; the same in the plural. As a column's heading, "Pas".
inline constexpr const char* kStep = "pas";
inline constexpr const char* kStepHeading = "Pas";

/// What a French text puts between a label or a cause and what it introduces.
/// Only the main window's two designed labels ("Transformation du fichier:")
/// keep the colon they have always had.
inline constexpr const char* kColon = " : ";

/// "Page 3": a page as a heading, an entry of a list or a sheet's header names it.
std::string pageHeading(int page);

/// "page 3": a page inside a sentence.
std::string pageInSentence(int page);

/// "pas 5": a step inside a sentence.
std::string stepInSentence(int step);

/// "page 3, pas 5": one cell of the image inside a sentence.
std::string cellInSentence(int page, int step);

/// "1 pas", "3 pas".
std::string stepCount(long long count);

/// "1 maintien", "2 maintiens".
std::string holdCount(long long count);

/// A unit of time as people read it, with its length.
struct DurationUnit {
    const char* name;
    std::uint64_t femtoseconds;
};

/// The units a duration is shown in, coarsest first: "µs" with its micro sign.
inline constexpr std::array<DurationUnit, 6> kDurationUnits = {{{"s", 1'000'000'000'000'000},
                                                                {"ms", 1'000'000'000'000},
                                                                {"µs", 1'000'000'000},
                                                                {"ns", 1'000'000},
                                                                {"ps", 1'000},
                                                                {"fs", 1}}};

} // namespace vellaro::words
