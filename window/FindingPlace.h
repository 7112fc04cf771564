// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Where choosing one of the sheet's findings takes the timing diagram.

#include "Diagram.h"

#include <optional>

namespace vellaro {

struct Finding;

/// The step a chosen finding shows, and the page choice that shows it.
struct FindingPlace {
    Cell cell;
    int pageChoice = kAllPages; ///< 0..15 for one page, or all

    friend bool operator==(const FindingPlace&, const FindingPlace&) = default;
};

/// For @p finding while @p shownPage is chosen (kAllPages: all of them): its page and
/// step, switching to its page when another single page is shown; a finding
/// on a step of no particular page shows that step on the page in view (the
/// first when all are). Nothing for a finding with no step (the header, the
/// file as a whole).
std::optional<FindingPlace> findingPlace(const Finding& finding, int shownPage);

} // namespace vellaro
