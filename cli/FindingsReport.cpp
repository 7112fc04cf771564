// SPDX-License-Identifier: MIT
#include "FindingsReport.h"

#include "ConsoleText.h"

#include "SheetFindings.h"

namespace vellaro::cli {

// Prints a sheet's findings one a line, then one note counting those the list had no room for.
void printFindings(std::FILE* out, const std::string& sheetPath, const SheetFindings& findings)
{
    // The newline is added after the escaping, which would otherwise show it as "\x0A".
    for (const Finding& finding : findings.listed)
        printLine(escapedControls(formatFinding(sheetPath, finding)) + "\n", out);
    // With 120 findings and 100 listed, the note says 20 more, 120 in all.
    if (findings.total > findings.listed.size()) {
        const std::uint64_t rest = findings.total - findings.listed.size();
        printLine(noteLine(sheetPath, static_cast<std::uint64_t>(findings.firstUnlistedLine),
                           std::to_string(rest) +
                               " autres avertissements non listés, dès cette "
                               "ligne (" +
                               std::to_string(findings.total) + " en tout)"),
                  out);
    }
    std::fflush(out);
}

} // namespace vellaro::cli
