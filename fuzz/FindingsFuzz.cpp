// SPDX-License-Identifier: MIT
// The findings pass on any bytes: bounded, in file order, every finding placed
// inside the sheet and in the step of its read.

#include "FuzzCheck.h"
#include "MemorySource.h"
#include "SheetFindings.h"
#include "StepTable.h"

// Runs one findings pass over the input held in memory, then checks the totals, each finding and
// its order against the one before.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vellaro;
    MemorySource sheet(std::string_view(reinterpret_cast<const char*>(bytes), size));
    const SheetFindings findings = findSheetFindings(sheet);
    FUZZ_CHECK(findings.listed.size() <= SheetFindings::kListedFindings);
    // The list is capped while the total is not, so the two may differ.
    FUZZ_CHECK(findings.total >= findings.listed.size());
    FUZZ_CHECK(!findings.readFailed);
    const Finding* previous = nullptr;
    for (const Finding& finding : findings.listed) {
        FUZZ_CHECK(finding.line >= 1 && finding.column >= 1 && finding.read >= 1);
        // One past the input's size is allowed, for a finding at the very end.
        FUZZ_CHECK(static_cast<std::size_t>(finding.column) <= size + 1);
        FUZZ_CHECK(finding.page >= -1 && finding.page < kPages);
        // Step 0 comes from the second read, so a finding of read 1 can only have step -1.
        FUZZ_CHECK(finding.step == -1 || finding.step == finding.read - 2);
        FUZZ_CHECK(finding.step < kSteps);
        FUZZ_CHECK(!finding.code.empty() && !finding.message.empty());
        if (previous) {
            // Findings may share a place, so equal columns pass.
            FUZZ_CHECK(finding.line > previous->line ||
                       (finding.line == previous->line && finding.column >= previous->column));
        }
        previous = &finding;
    }
    return 0;
}
