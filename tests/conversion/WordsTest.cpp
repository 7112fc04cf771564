// SPDX-License-Identifier: MIT
#include "Words.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Headings take a capital and sentences do not. Numbers are shown as they are counted inside, from
// 0.
TEST(Words, SpellPagesAndStepsAsHeadingsAndInSentences)
{
    EXPECT_EQ(words::pageHeading(0), "Page 0");
    EXPECT_EQ(words::pageHeading(15), "Page 15");
    EXPECT_EQ(words::pageInSentence(3), "page 3");
    EXPECT_EQ(words::stepInSentence(255), "pas 255");
    EXPECT_EQ(words::cellInSentence(3, 5), "page 3, pas 5");
}

TEST(Words, CountStepsAndHoldsInTheirNumber)
{
    // "pas" is the same in the singular and the plural, so only "maintien" shows whether the
    // number is respected.
    EXPECT_EQ(words::stepCount(1), "1 pas");
    EXPECT_EQ(words::stepCount(256), "256 pas");
    EXPECT_EQ(words::holdCount(1), "1 maintien");
    EXPECT_EQ(words::holdCount(2), "2 maintiens");
}

TEST(Words, ShowDurationsInUnitsCoarsestFirstWithTheMicroSign)
{
    EXPECT_STREQ(words::kDurationUnits[2].name, "\xC2\xB5s");
    // Each unit is compared with the one before it, so the loop starts at 1. With the last unit
    // fixed at 1 femtosecond below, the factor of 1000 settles all the others.
    for (std::size_t i = 1; i < words::kDurationUnits.size(); ++i)
        EXPECT_EQ(words::kDurationUnits[i - 1].femtoseconds,
                  words::kDurationUnits[i].femtoseconds * 1000)
            << words::kDurationUnits[i].name;
    EXPECT_EQ(words::kDurationUnits.back().femtoseconds, 1u);
}

} // namespace
} // namespace vellaro
