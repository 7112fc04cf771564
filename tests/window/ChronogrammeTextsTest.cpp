// SPDX-License-Identifier: MIT
// The Chronogramme's texts that depend on the conversion shown.

#include "ChronogrammeTexts.h"
#include "TextFit.h"

#include "Diagram.h"

#include "JobListener.h"
#include "SheetFindings.h"
#include "StepDetails.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Checks the French texts built from a conversion's data, with no window and no state shared
// between tests. Some expected strings are written out; others are put together from functions
// such as describeStep and laneName, so that two places which must use the same words are held to
// each other. The TextFit tests at the end run short strings through two cutters, one working to a
// length for the line and the other to a length for the word.
TEST(ChronogrammeTexts, FindingsTitleSaysHowManyAndWhenNotAllAreListed)
{
    const auto findings = [](std::uint64_t total, std::size_t listed) {
        SheetFindings f;
        f.total = total;
        // Default findings will do, as the title depends only on how many there are.
        f.listed.resize(listed);
        return f;
    };
    const SheetFindings none = findings(0, 0);
    const SheetFindings one = findings(1, 1);
    // The total exceeds the list, which is what adds the note on the 300 listed.
    const SheetFindings many = findings(1234, SheetFindings::kListedFindings);
    EXPECT_EQ(findingsTitle(nullptr), "Feuille illisible : pas d'avertissements");
    EXPECT_EQ(findingsTitle(&none), "Aucun avertissement dans la feuille");
    EXPECT_EQ(findingsTitle(&one), "1 avertissement dans la feuille");
    EXPECT_EQ(findingsTitle(&many),
              "1234 avertissements dans la feuille (les 300 premiers listés)");
}

TEST(ChronogrammeTexts, ImageCaptionTellsAnImageThatWasNotWritten)
{
    ConversionOutcome outcome;
    outcome.imagePath = "C:\\mes\\seq.BIN";
    outcome.imageWritten = true;
    EXPECT_EQ(imageCaption(outcome), "C:\\mes\\seq.BIN");
    outcome.imageWritten = false;
    EXPECT_EQ(imageCaption(outcome),
              "C:\\mes\\seq.BIN (non écrit sur le disque : image telle que construite)");
    EXPECT_EQ(pageChoiceText(-1), "Toutes les pages");
    EXPECT_EQ(pageChoiceText(15), "Page 15");
}

TEST(ChronogrammeTexts, TheLabelColumnNamesPagesAndLanesAsThePrintedDiagramDoes)
{
    const Image image{};
    // Page 3 alone, so the lane names appear once and can be compared one by one.
    const Diagram printed = buildDiagram(image, nullptr, {3});
    std::vector<std::string> lanes;
    for (const DiagramText& text : printed.texts) {
        if (text.style == DiagramStyle::PageTitle) {
            EXPECT_EQ(text.text, pageChoiceText(3));
        }
        if (text.style == DiagramStyle::LaneName)
            lanes.push_back(text.text);
    }
    // Asserted before the loop indexes the list. The names must also come in lane order, from the
    // top down.
    ASSERT_EQ(lanes.size(), std::size_t{diagram::kLanes});
    for (int lane = 0; lane < diagram::kLanes; ++lane)
        EXPECT_EQ(lanes[static_cast<std::size_t>(lane)], laneName(lane)) << lane;
}

TEST(ChronogrammeTexts, AStepsTextSaysWhatTheFindingsSayOfIt)
{
    SheetFindings findings;
    const auto add = [&](int page, int step, const char* message) {
        Finding finding;
        finding.page = page;
        finding.step = step;
        finding.message = message;
        findings.listed.push_back(finding);
    };
    // Page 2, step 5 matches its own finding and the one for every page, so the first message is
    // shown with "(+1)" for the other. Page 7 gets only the finding without a page, and step 6
    // gets none.
    add(2, 5, "champ vide");
    add(-1, 5, "plus de 16 champs");
    add(3, 5, "ailleurs");
    const Image dataprog{};
    const std::string plain = describeStep(stepDetails(dataprog, 2, 5));
    EXPECT_EQ(stepText(dataprog, findings, 2, 5), plain + " — champ vide (+1)");
    EXPECT_EQ(stepText(dataprog, findings, 7, 5),
              describeStep(stepDetails(dataprog, 7, 5)) + " — plus de 16 champs");
    EXPECT_EQ(stepText(dataprog, findings, 2, 6), describeStep(stepDetails(dataprog, 2, 6)));
}

TEST(TextFit, ALongLineIsCutInItsLongestWord)
{
    const struct {
        const char* text;
        // The limit counts characters, not bytes, and the ellipsis counts as one. The line of 61
        // is 11 over 50, so its path of 32 is cut to 21: ten characters, the ellipsis and ten
        // more. Lines are measured separately, and a line of short words stays whole even when too
        // long.
        std::size_t most;
        const char* fitted;
    } cases[] = {
        {"court", 10, "court"},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijklmnopqrst", 10, "abcde…qrst"},
        // The longest word is cut by what the line is over, and no more.
        {"Impossible d'ouvrir /très/long/chemin/de/fichier.txt : refusé", 50,
         "Impossible d'ouvrir /très/long…ichier.txt : refusé"},
        {"un mot\n/très/long/chemin/de/fichier.txt", 20, "un mot\n/très/long…chier.txt"},
        {"des mots courts, beaucoup de mots courts", 10,
         "des mots courts, beaucoup de mots courts"},
        {"", 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutLongLines(c.text, c.most), c.fitted) << c.text;
}

TEST(TextFit, ForABoxOnlyTheLongWordsAreCut)
{
    // The limit applies to each word, whatever the line's length: the path keeps 6 characters, the
    // ellipsis and 5 more, 12 in all. In the last case "courts" has exactly 6 and is left alone.
    EXPECT_EQ(cutLongWords("le fichier /très/long/chemin.txt ; rien", 12),
              "le fichier /très/…n.txt ; rien");
    EXPECT_EQ(cutLongWords("a\nbcdefghijklmnop", 5), "a\nbc…op");
    EXPECT_EQ(cutLongWords("des mots courts", 6), "des mots courts");
}

} // namespace
} // namespace vellaro
