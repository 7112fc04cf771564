// SPDX-License-Identifier: MIT
// Menu mnemonics reached with and without their accent.

#include "Mnemonic.h"
#include "PatternEditorRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vellaro {
namespace {

TEST(Mnemonic, TheLetterAfterTheSingleAmpersand)
{
    EXPECT_EQ(mnemonicOf("&Édition"), U'É');
    EXPECT_EQ(mnemonicOf("Re&lâcher les pas"), U'l');
    EXPECT_EQ(mnemonicOf("Mettre à &1"), U'1');
    EXPECT_EQ(mnemonicOf("Pierre && &Fils"), U'F');
    EXPECT_EQ(mnemonicOf("Pierre && Fils"), std::nullopt);
    EXPECT_EQ(mnemonicOf("Sans"), std::nullopt);
    EXPECT_EQ(mnemonicOf("fin&"), std::nullopt);
    EXPECT_EQ(mnemonicOf("&\xC3"), U'\xC3') << "a cut sequence reads as its byte";
}

TEST(Mnemonic, AccentAndCaseAside)
{
    const struct {
        char32_t letter, plain;
    } cases[] = {{U'É', U'e'}, {U'é', U'e'}, {U'È', U'e'}, {U'ê', U'e'}, {U'À', U'a'},
                 {U'ç', U'c'}, {U'Ç', U'c'}, {U'Î', U'i'}, {U'ô', U'o'}, {U'Ù', U'u'},
                 {U'ÿ', U'y'}, {U'Œ', U'o'}, {U'Æ', U'a'}, {U'E', U'e'}, {U'e', U'e'},
                 {U'1', U'1'}, {U'ß', U'ß'}, {U'×', U'×'}, {U'Ω', U'Ω'}};
    for (const auto& c : cases)
        EXPECT_EQ(plainLetter(c.letter), c.plain) << static_cast<unsigned>(c.letter);
}

TEST(Mnemonic, AltEOpensEditionInTheEditorsMenuBar)
{
    std::vector<std::string> titles;
    for (const PatternMenu& menu : patternEditorMenus())
        titles.push_back(menu.title);
    const auto found = std::find(titles.begin(), titles.end(), "&Édition");
    ASSERT_NE(found, titles.end());
    const auto edition = static_cast<std::size_t>(found - titles.begin());
    EXPECT_EQ(itemOfMnemonic(titles, U'e'), edition);
    EXPECT_EQ(itemOfMnemonic(titles, U'E'), edition);
    EXPECT_EQ(itemOfMnemonic(titles, U'é'), edition);
    EXPECT_EQ(itemOfMnemonic(titles, U'f'), 0u);
    EXPECT_EQ(itemOfMnemonic(titles, U'z'), std::nullopt);
    // Each menu of the bar has a letter of its own: a second one would never open.
    for (std::size_t menu = 0; menu < titles.size(); ++menu)
        EXPECT_EQ(itemOfMnemonic(titles, *mnemonicOf(titles[menu])), menu) << titles[menu];
    // The first item wins when two share a letter, as the system's own menus do.
    EXPECT_EQ(itemOfMnemonic({"&Entrée", "&Édition"}, U'e'), 0u);
}

} // namespace
} // namespace vellaro
