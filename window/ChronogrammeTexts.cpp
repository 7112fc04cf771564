#include "ChronogrammeTexts.h"

#include "FindingsNotice.h"
#include "JobListener.h"
#include "SheetFindings.h"
#include "StepDetails.h"

namespace vellaro {

std::string pageChoiceText(int page)
{
    return page < 0 ? "Toutes les pages" : "Page " + std::to_string(page);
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
        if (finding.step != step || (finding.page >= 0 && finding.page != page))
            continue;
        if (said++ == 0)
            text += " — " + finding.message;
    }
    if (said > 1)
        text += " (+" + std::to_string(said - 1) + ")";
    return text;
}

std::string findingsTitle(const SheetFindings* findings)
{
    if (findings == nullptr)
        return "Feuille illisible : pas d'avertissements";
    std::string title = findingsNoticeText(findings->total);
    if (title.empty())
        title = "Aucun avertissement dans la feuille";
    if (findings->total > findings->listed.size())
        title += " (les " + std::to_string(findings->listed.size()) + " premiers listés)";
    return title;
}

} // namespace vellaro
