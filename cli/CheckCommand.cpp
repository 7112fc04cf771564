// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"
#include "FindingsReport.h"

#include "SheetFindings.h"

#include <cstdio>

namespace vellaro::cli {

int runCheck(const Options& options)
{
    bool anyFinding = false;
    for (const std::string& sheet : options.files) {
        const std::optional<SheetFindings> findings = findSheetFindings(sheet);
        if (!findings) {
            std::fputs(consoleLine(sheet, cannotOpen(sheet)).c_str(), stderr);
            anyFinding = true;
            continue;
        }
        printFindings(stderr, sheet, *findings);
        if (findings->readFailed)
            std::fputs(consoleLine(sheet, "erreur de lecture du fichier").c_str(), stderr);
        anyFinding = anyFinding || findings->total > 0 || findings->readFailed;
    }
    return anyFinding ? kFailure : kSuccess;
}

} // namespace vellaro::cli
