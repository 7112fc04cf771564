// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// How the main window tells that the converted sheet has findings.

#include <cstdint>
#include <string>

namespace vellaro {

/// "1 avertissement dans la feuille", "3 avertissements dans la feuille"; empty
/// for none, so that a sheet without findings changes nothing the window shows.
std::string findingsNoticeText(std::uint64_t total);

/// The notice's tooltip: where a click on it leads.
inline constexpr const char* kFindingsNoticeHint = "Voir les avertissements dans le Chronogramme";

} // namespace vellaro
