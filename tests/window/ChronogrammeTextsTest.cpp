// The Chronogramme's texts that depend on the conversion shown.

#include "ChronogrammeTexts.h"

#include "JobListener.h"
#include "SheetFindings.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(ChronogrammeTexts, FindingsTitleSaysHowManyAndWhenNotAllAreListed)
{
    const auto findings = [](std::uint64_t total, std::size_t listed) {
        SheetFindings f;
        f.total = total;
        f.listed.resize(listed);
        return f;
    };
    const SheetFindings none = findings(0, 0);
    const SheetFindings one = findings(1, 1);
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
              "C:\\mes\\seq.BIN (non écrit : image telle qu'elle a été construite)");
    EXPECT_EQ(pageChoiceText(-1), "Toutes les pages");
    EXPECT_EQ(pageChoiceText(15), "Page 15");
}

} // namespace
} // namespace vellaro
