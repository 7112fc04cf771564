// SPDX-License-Identifier: MIT
// How the progress bar moves as the job drives it, and the text of the
// standard error box.

#include "ProgressState.h"
#include "StandardError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace vellaro {
namespace {

// Checks how ProgressState clamps, steps and resets, how onBar() fits its counts into int, and
// when an error text gains a full stop. A ProgressCase pairs a state, written as minimum, maximum
// and position, with one change and the state expected after it. The parameterised test applies
// that change and compares all three values, so a change that disturbs the range fails too. The
// remaining tests are independent of it and loop over local tables or drive a state directly.
struct ProgressCase {
    const char* what;
    ProgressState before;
    std::function<void(ProgressState&)> change;
    ProgressState after;
};

// GoogleTest finds this function by argument-dependent lookup and prints the description instead
// of the raw bytes of the struct.
void PrintTo(const ProgressCase& c, std::ostream* out)
{
    *out << c.what;
}

class ProgressMoves : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressMoves, AsTheBarDoes)
{
    // GetParam() returns a const reference, so the change is applied to a copy.
    ProgressState state = GetParam().before;
    GetParam().change(state);
    EXPECT_EQ(state, GetParam().after) << GetParam().what;
}

// Position 50 is clamped to 20 when the range becomes 0..20, and a reset in 5..20 aims at 0 but
// stops at 5. The generated names use the index because GoogleTest names cannot contain the spaces
// found in the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Bar, ProgressMoves,
    ::testing::Values(
        ProgressCase{"a range keeps the position",
                     {0, 100, 7},
                     [](ProgressState& s) { s.setRange(0, 20); },
                     {0, 20, 7}},
        ProgressCase{"a smaller range brings the position in",
                     {0, 100, 50},
                     [](ProgressState& s) { s.setRange(0, 20); },
                     {0, 20, 20}},
        ProgressCase{"a range above the position lifts it",
                     {0, 100, 3},
                     [](ProgressState& s) { s.setRange(10, 20); },
                     {10, 20, 10}},
        ProgressCase{"a maximum below the minimum becomes the minimum",
                     {0, 100, 3},
                     [](ProgressState& s) { s.setRange(5, 2); },
                     {5, 5, 5}},
        ProgressCase{
            "a step moves by one", {0, 20, 4}, [](ProgressState& s) { s.step(); }, {0, 20, 5}},
        ProgressCase{"a step past the maximum starts over",
                     {3, 20, 20},
                     [](ProgressState& s) { s.step(); },
                     {3, 20, 3}},
        ProgressCase{"a step at the top of int starts over",
                     {0, INT_MAX, INT_MAX},
                     [](ProgressState& s) { s.step(); },
                     {0, INT_MAX, 0}},
        ProgressCase{
            "a reset goes to 0", {0, 20, 12}, [](ProgressState& s) { s.reset(); }, {0, 20, 0}},
        ProgressCase{"a reset outside the range goes to its nearest end",
                     {5, 20, 12},
                     [](ProgressState& s) { s.reset(); },
                     {5, 20, 5}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ProgressOnBar, CountsThatFitAreShownAsTheyAreAndOthersScaledToTheSameShare)
{
    // Counts are measured from the minimum, then divided by a whole number when the span exceeds
    // INT_MAX. For -3e9..0 at -1e9, the span 3e9 is halved to 1.5e9 and the offset 2e9 to 1e9. The
    // whole of int64 spans 2^64 - 1; divided by 2^33 + 5 and rounded down, that is INT_MAX - 1.
    const struct {
        const char* what;
        ProgressState counts;
        ProgressBarSetting bar;
    } cases[] = {
        {"a small sheet", {0, 300, 120}, {0, 300, 120}},
        {"past 16 bits", {0, 70'000, 65'536}, {0, 70'000, 65'536}},
        {"the top of int", {0, INT_MAX, INT_MAX}, {0, INT_MAX, INT_MAX}},
        {"past 2^31, halved", {0, 4'000'000'000LL, 3'000'000'000LL},
         {0, 2'000'000'000, 1'500'000'000}},
        {"a range that starts low", {-3'000'000'000LL, 0, -1'000'000'000LL},
         {0, 1'500'000'000, 1'000'000'000}},
        {"the whole of int64", {INT64_MIN, INT64_MAX, INT64_MAX}, {0, INT_MAX - 1, INT_MAX - 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.counts.onBar(), c.bar) << c.what;
}

TEST(ProgressOnBar, ALongSheetMovesTheBarStepByStep)
{
    // Three billion lines: every 2nd step moves the bar by one.
    ProgressState progress;
    progress.setRange(0, 3'000'000'000LL);
    const int before = progress.onBar().position;
    for (int n = 0; n < 10; ++n)
        progress.step();
    // Ten steps at two counts per bar unit give exactly 5, whether the starting count is even or
    // odd.
    EXPECT_EQ(progress.onBar().position, before + 5);
    EXPECT_LE(progress.onBar().maximum, INT_MAX);
}

TEST(StandardErrorText, EndsWithAFullStopWhenTheLastCharacterSortsAfterIt)
{
    // The full stop is added only when the last byte is greater than '.', so a quote or '!' stays
    // as it is. "Accentué" ends in a UTF-8 byte above 127, which must be compared as unsigned: as
    // a negative char it would sort before '.'.
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"Erreur inconnue", "Erreur inconnue."},
        {"Fini.", "Fini."},
        {"Type de données incorrect pour 'Configuration'",
         "Type de données incorrect pour 'Configuration'"},
        {"Quoi !", "Quoi !"},            // '!' sorts before '.'
        {"C:/dossier/", "C:/dossier/."}, // '/' sorts after '.'
        {"Accentué", "Accentué."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standardErrorText(c.message), c.shown) << c.message;
}

} // namespace
} // namespace vellaro
