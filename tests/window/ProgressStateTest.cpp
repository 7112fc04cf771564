// How the progress bar moves as the job drives it, and the text of the
// standard error box.

#include "ProgressState.h"
#include "StandardError.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>

namespace vellaro {
namespace {

struct ProgressCase {
    const char* what;
    ProgressState before;
    std::function<void(ProgressState&)> change;
    ProgressState after;
};

void PrintTo(const ProgressCase& c, std::ostream* out)
{
    *out << c.what;
}

class ProgressMoves : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressMoves, AsTheBarDoes)
{
    ProgressState state = GetParam().before;
    GetParam().change(state);
    EXPECT_EQ(state, GetParam().after) << GetParam().what;
}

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

TEST(StandardErrorText, EndsWithAFullStopWhenTheLastCharacterSortsAfterIt)
{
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
