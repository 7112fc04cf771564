// SPDX-License-Identifier: MIT
#include "FindingsReport.h"

#include "SheetFindings.h"

namespace vellaro::cli {

void printFindings(std::FILE* out, const std::string& sheetPath, const SheetFindings& findings)
{
    for (const Finding& finding : findings.listed)
        std::fprintf(out, "%s\n", formatFinding(sheetPath, finding).c_str());
    if (findings.total > findings.listed.size()) {
        std::fprintf(out, "%s: note: %llu autres avertissements non listés (%llu en tout)\n",
                     sheetPath.c_str(),
                     static_cast<unsigned long long>(findings.total - findings.listed.size()),
                     static_cast<unsigned long long>(findings.total));
    }
    std::fflush(out);
}

} // namespace vellaro::cli
