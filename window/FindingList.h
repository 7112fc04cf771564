// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A list of a sheet's findings as every window shows it: its columns and,
/// for each finding, the texts of its row.

#include <array>
#include <span>
#include <string>

namespace vellaro {

struct Finding;

struct FindingListColumn {
    const char* heading;
    int width; ///< pixels at the windows' usual font; the last column takes what is left
};

/// "Ligne", "Colonne", "Message".
std::span<const FindingListColumn, 3> findingListColumns();

/// The row of @p finding: its line, its column, its message.
std::array<std::string, 3> findingListRow(const Finding& finding);

} // namespace vellaro
