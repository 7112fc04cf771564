#include "Commands.h"
#include "FindingsReport.h"

#include "Messages.h"
#include "SheetFindings.h"

#include <cstdio>

namespace vellaro::cli {

int runCheck(const Options& options)
{
    bool anyFinding = false;
    for (const std::string& sheet : options.files) {
        const std::optional<SheetFindings> findings = findSheetFindings(sheet);
        if (!findings) {
            std::fprintf(stderr, "%s: %s%s\n", kProgram, messages::kCannotOpenSheet, sheet.c_str());
            anyFinding = true;
            continue;
        }
        printFindings(stderr, sheet, *findings);
        if (findings->readFailed)
            std::fprintf(stderr, "%s: %s%s\n", kProgram, messages::kCannotReadSheet, sheet.c_str());
        anyFinding = anyFinding || findings->total > 0 || findings->readFailed;
    }
    return anyFinding ? kFailure : kSuccess;
}

} // namespace vellaro::cli
