#pragma once
/// @file
/// The texts of the Chronogramme window that depend on the conversion shown.

#include <string>

namespace vellaro {

struct ConversionOutcome;
struct SheetFindings;

/// The page choice's entries: "Toutes les pages", then "Page 0" to "Page 15".
std::string pageChoiceText(int page);

/// The image shown: its path (native separators), with a remark when the
/// image as built did not reach the disk.
std::string imageCaption(const ConversionOutcome& outcome);

/// The title of the findings' list; @p findings is null when the sheet could
/// not be read again.
std::string findingsTitle(const SheetFindings* findings);

} // namespace vellaro
