// SPDX-License-Identifier: MIT
#include "FindingPlace.h"

#include "SheetFindings.h"

namespace vellaro {

// Tests the step before the page, negative meaning none, so a finding with neither yields nothing.
std::optional<FindingPlace> findingPlace(const Finding& finding, int shownPage)
{
    if (finding.step < 0)
        return std::nullopt;
    if (finding.page < 0)
        return FindingPlace{{shownPage == kAllPages ? 0 : shownPage, finding.step}, shownPage};
    // For a finding on page 5, shown 3 gives 5; kAllPages stays.
    const int choice = shownPage == kAllPages || shownPage == finding.page ? shownPage : finding.page;
    return FindingPlace{{finding.page, finding.step}, choice};
}

} // namespace vellaro
