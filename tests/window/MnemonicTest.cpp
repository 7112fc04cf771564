// SPDX-License-Identifier: MIT
// Menu mnemonics reached with and without their accent.

#include "CaptureImportForm.h"
#include "FormMnemonics.h"
#include "Mnemonic.h"
#include "OperationForms.h"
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

TEST(Mnemonic, EachTextGetsAPlainLetterOfItsOwn)
{
    const struct {
        std::vector<std::string> texts, taken, marked;
    } cases[] = {
        // A word's first letter first, then the text's next free letter.
        {{"Page :", "Premier pas :", "Pas par bit :"}, {}, {"&Page :", "P&remier pas :", "Pas par &bit :"}},
        // The buttons' letters are taken, accent and case aside.
        {{"Octets :", "Autre :"}, {"&OK", "&Annuler"}, {"O&ctets :", "A&utre :"}},
        // Only A to Z: an accented letter is passed over, a digit or a sign too.
        {{"Échantillonnage :", "7 (x⁷) :"}, {}, {"É&chantillonnage :", "7 (&x⁷) :"}},
        // A text's own mnemonic is kept, and its letter is nobody else's.
        {{"Dé&but :", "Durée :", "Début :"}, {}, {"Dé&but :", "&Durée :", "Déb&ut :"}},
        // No free letter: no mnemonic rather than a shared one.
        {{"Ab", "Ba", "AB"}, {}, {"&Ab", "&Ba", "AB"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withMnemonics(c.texts, c.taken), c.marked) << c.texts[0];
}

/// A form's labels and buttons: every one has a letter A to Z of its own, and
/// each reads as its text once its "&" is left out.
void expectDistinctMnemonics(const std::vector<std::string>& labels,
                             const std::vector<std::string>& plainLabels,
                             const std::vector<std::string>& buttons, const std::string& form)
{
    ASSERT_EQ(labels.size(), plainLabels.size()) << form;
    std::vector<std::string> all = labels;
    all.insert(all.end(), buttons.begin(), buttons.end());
    std::vector<char32_t> letters;
    for (const std::string& text : all) {
        const std::optional<char32_t> letter = mnemonicOf(text);
        ASSERT_TRUE(letter) << form << ": " << text;
        EXPECT_TRUE(*letter < 0x80 && plainLetter(*letter) >= U'a' && plainLetter(*letter) <= U'z')
            << form << ": " << text;
        EXPECT_EQ(std::count(letters.begin(), letters.end(), plainLetter(*letter)), 0)
            << form << ": " << text << " shares its letter";
        letters.push_back(plainLetter(*letter));
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        std::string shown = labels[i];
        shown.erase(shown.find('&'), 1);
        EXPECT_EQ(shown, plainLabels[i]) << form;
    }
}

TEST(Mnemonic, EveryFormsFieldsAndButtonsHaveDistinctLetters)
{
    for (const OperationForm& form : operationForms()) {
        std::vector<std::string> plain;
        for (const FormField& field : form.fields)
            plain.emplace_back(field.label);
        expectDistinctMnemonics(operationFormLabels(form), plain, operationFormButtons(),
                                form.name);
    }
    EXPECT_EQ(operationFormButtons(), (std::vector<std::string>{"&OK", "&Annuler"}));
    expectDistinctMnemonics(captureFormLabels(),
                            {capturetexts::kStepTime, capturetexts::kStart, capturetexts::kMap},
                            captureFormButtons(), "capture");
    EXPECT_EQ(captureFormButtons(), (std::vector<std::string>{"&Importer", "&Annuler"}));
}

} // namespace
} // namespace vellaro
