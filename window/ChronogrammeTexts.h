#pragma once
/// @file
/// The texts of the Chronogramme window that depend on the conversion shown.

#include "StepTable.h"

#include <string>

namespace vellaro {

struct ConversionOutcome;
struct SheetFindings;

/// The page choice's entries: "Toutes les pages", then "Page 0" to "Page 15".
std::string pageChoiceText(int page);

/// The image shown: its path (native separators), with a remark when the
/// image as built did not reach the disk.
std::string imageCaption(const ConversionOutcome& outcome);

/// A step as the details line shows it (see describeStep), followed by what
/// the sheet's findings say of it, so a mark explains itself: the first
/// finding's message after " — ", then " (+N)" for N more.
std::string stepText(const Image& dataprog, const SheetFindings& findings, int page, int step);

/// The title of the findings' list; @p findings is null when the sheet could
/// not be read again.
std::string findingsTitle(const SheetFindings* findings);

} // namespace vellaro
