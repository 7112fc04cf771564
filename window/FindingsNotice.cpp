// SPDX-License-Identifier: MIT
#include "FindingsNotice.h"

namespace vellaro {

// Builds the French notice from the count, singular only for 1, empty for 0.
std::string findingsNoticeText(std::uint64_t total)
{
    if (total == 0)
        return {};
    return std::to_string(total) + (total == 1 ? " avertissement" : " avertissements") +
           " dans la feuille";
}

} // namespace vellaro
