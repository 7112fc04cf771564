// SPDX-License-Identifier: MIT
#include "ChronogrammeTexts.h"

#include "FindingsNotice.h"
#include "JobListener.h"
#include "SheetFindings.h"
#include "StepDetails.h"
#include "Words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vellaro {

// Builds the French texts the diagram window shows, from captions and step details to ruler marks
// and cursor positions. The functions keep no state and work only from their arguments and fixed
// words. unitFor serves both rulerTimeText and durationText, which round differently: whole counts
// on the ruler, up to three decimals for a duration.
std::string unreadableStepTimeMessage(const std::string& text)
{
    std::string label = kStepTimeLabel;
    // Drops the label's colon so the message can add its own. kStepTimeLabel must contain " :",
    // because erase throws when given npos.
    label.erase(label.find(" :"));
    return label + words::kColon + "« " + text +
           " » n'est pas une durée. Attendu : une durée de 1 fs à 5 h, par exemple 250 ns, "
           "1 µs ou 2,5 ms. Le chronogramme n'a pas été enregistré.";
}

std::string pageChoiceText(int page)
{
    return page == kAllPages ? "Toutes les pages" : words::pageHeading(page);
}

std::string imageCaption(const ConversionOutcome& outcome)
{
    std::string caption = outcome.imagePath;
    if (!outcome.imageWritten)
        caption += " (non écrit sur le disque : image telle que construite)";
    return caption;
}

std::string stepText(const Image& dataprog, const SheetFindings& findings, int page, int step)
{
    std::string text = describeStep(stepDetails(dataprog, page, step));
    int said = 0;
    for (const Finding& finding : findings.listed) {
        // A finding with a negative page concerns its step on whichever page is shown.
        if (finding.step != step || (finding.page >= 0 && finding.page != page))
            continue;
        // Only the first matching message is written out and the others are counted, so three
        // matches end in "(+2)".
        if (said++ == 0)
            text += " — " + finding.message;
    }
    if (said > 1)
        text += " (+" + std::to_string(said - 1) + ")";
    return text;
}

std::string laneName(int lane)
{
    return lane == 7 ? words::kHold : "d" + std::to_string(lane);
}

std::string rulerUnitText(bool inTime)
{
    return inTime ? "temps" : words::kStep;
}

namespace {

using words::DurationUnit;

const DurationUnit& unitFor(double femtoseconds)
{
    // The first unit not larger than the value wins, so the table must run from the largest to the
    // smallest. A value below them all, zero included, gets the last.
    for (const DurationUnit& unit : words::kDurationUnits)
        if (femtoseconds >= static_cast<double>(unit.femtoseconds))
            return unit;
    return words::kDurationUnits.back();
}

} // namespace

std::string rulerTimeText(std::uint64_t femtoseconds, std::uint64_t spacing)
{
    // The unit comes from the spacing, not from the mark's own time, so marks along one ruler
    // share it: with marks 500 ns apart, 2 µs reads "2000 ns".
    const DurationUnit& unit = unitFor(static_cast<double>(spacing));
    const auto count = static_cast<std::uint64_t>(
        std::llround(static_cast<double>(femtoseconds) / static_cast<double>(unit.femtoseconds)));
    return std::to_string(count) + " " + unit.name;
}

std::string durationText(double femtoseconds)
{
    const DurationUnit& unit = unitFor(femtoseconds);
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", femtoseconds / static_cast<double>(unit.femtoseconds));
    std::string number = text;
    // The decimal point stops this loop, so zeros of the whole part survive: "20.000" becomes
    // "20." and then "20", while "2.500" becomes "2.5".
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    std::replace(number.begin(), number.end(), '.', ',');
    // Zero reads "0 s" rather than taking the table's last unit.
    return number + " " + (femtoseconds > 0 ? unit.name : "s");
}

std::string cursorsText(std::optional<int> first, std::optional<int> second,
                        std::optional<std::uint64_t> stepFemtoseconds)
{
    if (!first && !second)
        return "Clic : curseur A, Maj+clic : curseur B";
    std::string text;
    if (first)
        text = "A : " + words::stepInSentence(*first);
    if (second)
        text += (text.empty() ? "" : ", ") + std::string("B : ") + words::stepInSentence(*second);
    if (first && second) {
        // The order of the cursors does not matter: steps 12 and 4 are 8 apart, which at 250 ns a
        // step gives "2 µs".
        const int steps = std::abs(*second - *first);
        text += ", écart " + words::stepCount(steps);
        if (stepFemtoseconds)
            text += " = " + durationText(static_cast<double>(steps) *
                                         static_cast<double>(*stepFemtoseconds));
    }
    return text;
}

std::string findingsTitle(const SheetFindings* findings)
{
    if (findings == nullptr)
        return "Feuille illisible : pas d'avertissements";
    std::string title = findingsNoticeText(findings->total);
    if (title.empty())
        title = "Aucun avertissement dans la feuille";
    // The list may hold fewer findings than were counted: 120 in total with 100 listed adds "(les
    // 100 premiers listés)".
    if (findings->total > findings->listed.size())
        title += " (les " + std::to_string(findings->listed.size()) + " premiers listés)";
    return title;
}

} // namespace vellaro
