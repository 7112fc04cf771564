#include "ChronogrammeTexts.h"

#include "FindingsNotice.h"
#include "JobListener.h"
#include "SheetFindings.h"

namespace vellaro {

std::string pageChoiceText(int page)
{
    return page < 0 ? "Toutes les pages" : "Page " + std::to_string(page);
}

std::string imageCaption(const ConversionOutcome& outcome)
{
    std::string caption = outcome.imagePath;
    if (!outcome.imageWritten)
        caption += " (non écrit : image telle qu'elle a été construite)";
    return caption;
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
