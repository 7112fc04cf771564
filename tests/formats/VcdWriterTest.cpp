// SPDX-License-Identifier: MIT
#include "VcdWriter.h"
#include "ImageBuilder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vellaro {
namespace {

TEST(StepTime, ParsesDurationsExactly)
{
    struct Case {
        const char* text;
        std::optional<std::uint64_t> femtoseconds;
    };
    const Case cases[] = {
        {"1us", 1'000'000'000},
        {"250ns", 250'000'000},
        {"2.5 ms", 2'500'000'000'000},
        {"1\xC2\xB5s", 1'000'000'000},
        {"0.001fs", std::nullopt}, // finer than the finest timescale
        {"3fs", 3},
        {"1s", 1'000'000'000'000'000},
        {"0ns", std::nullopt},
        {"", std::nullopt},
        {"ns", std::nullopt},
        {"10", std::nullopt}, // a unit is needed
        {"10 min", 600'000'000'000'000'000},
        {"10 m", std::nullopt},
        {"-1us", std::nullopt},
        {"1.2.3us", std::nullopt},
        {"99999999999999999999s", std::nullopt},
        {"1h", 3'600'000'000'000'000'000},
        {"90min", 5'400'000'000'000'000'000},
        {"5h", 18'000'000'000'000'000'000u},
        {"6h", std::nullopt},      // more femtoseconds than 64 bits hold
        {"100000s", std::nullopt}, // likewise
        {"3599.999999999999s", 3'599'999'999'999'999'000},
        // In femtoseconds, 256 steps of it would not fit the dump's time count.
        {"3599.999999999999999s", std::nullopt},
        // From 1 fs to 5 h, as --help says, and past 72 s whole picoseconds only.
        {"18446s", std::nullopt}, // fits 64 bits of femtoseconds, but past 5 h
        {"18000s", 18'000'000'000'000'000'000u},
        {"5.000000000000001h", std::nullopt},
        {"72s", 72'000'000'000'000'000},
        {"72.000000000000001s", std::nullopt},
        {"72.000000000001s", 72'000'000'000'001'000},
        {"71.999999999999999s", 71'999'999'999'999'999},
        {"72.057594037927935s", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<StepTime> parsed = parseStepTime(c.text);
        EXPECT_EQ(parsed ? std::optional(parsed->femtoseconds) : std::nullopt, c.femtoseconds)
            << c.text;
    }
}

TEST(Vcd, TimescaleIsTheCoarsestThatCountsAStepExactly)
{
    struct Case {
        const char* stepTime;
        const char* timescale;
        const char* end; // the end of step 255
    };
    const Case cases[] = {
        {"1us", "$timescale 1 us $end", "\n#256\n"},
        {"250ns", "$timescale 1 ns $end", "\n#64000\n"},
        {"2.5ms", "$timescale 1 us $end", "\n#640000\n"},
        {"1s", "$timescale 1 s $end", "\n#256\n"},
        {"1h", "$timescale 1 s $end", "\n#921600\n"},
        {"3599.999999999999s", "$timescale 1 ps $end", "\n#921599999999999744\n"},
    };
    for (const Case& c : cases) {
        const std::string vcd = imageVcd(Image{}, *parseStepTime(c.stepTime));
        EXPECT_NE(vcd.find(c.timescale), std::string::npos) << c.stepTime;
        EXPECT_TRUE(vcd.ends_with(c.end)) << c.stepTime;
    }
}

// Besides the initial values, a line per bit that changes and nothing else.
TEST(Vcd, WritesValuesOnlyWhereTheyChange)
{
    Image image{};
    image[static_cast<std::size_t>(cible(0, 5))] = 0x81;    // d0 and hold up at 5, down at 6
    image[static_cast<std::size_t>(cible(15, 255))] = 0x40; // d6 of page 15 up at 255
    const std::string vcd = imageVcd(image);
    const std::string changes = vcd.substr(vcd.find("$dumpvars"));
    std::istringstream lines(changes.substr(changes.find("$end") + 5));
    std::vector<std::string> after;
    for (std::string line; std::getline(lines, line);)
        after.push_back(line);
    // Page 0's d0 is '!', its hold '(', page 15's d6 (wire 126) is "A\"" in base 94.
    const std::vector<std::string> expected = {"#5", "1!",   "1(",   "#6",  "0!",
                                               "0(", "#255", "1A\"", "#256"};
    EXPECT_EQ(after, expected);
}

} // namespace
} // namespace vellaro
