// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"
#include "FindingsReport.h"

#include "SheetFindings.h"
#include "platform/FileIO.h"

namespace vellaro::cli {

// Checks each sheet named in the options in turn, printing what it finds, and goes on past one
// that cannot be opened or read so that the others are still reported; any finding or failure
// makes the status kFailure.
int runCheck(const Options& options)
{
    bool anyFinding = false;
    for (const std::string& sheet : options.files) {
        const std::unique_ptr<ByteSource> source = openInput(sheet);
        if (!source) {
            anyFinding = true;
            continue;
        }
        const SheetFindings findings = findSheetFindings(*source);
        printFindings(stderr, sheet, findings);
        if (findings.readFailed)
            printLine(consoleLine(sheet, "erreur de lecture du fichier"));
        anyFinding = anyFinding || findings.total > 0 || findings.readFailed;
    }
    return anyFinding ? kFailure : kSuccess;
}

} // namespace vellaro::cli
