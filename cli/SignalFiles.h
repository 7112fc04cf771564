#pragma once
/// @file
/// The .vcd and .svg that --vcd and --svg ask for, beside an image.

#include "Options.h"
#include "StepTable.h"

#include <string>
#include <vector>

namespace vellaro {
struct SheetFindings;
}

namespace vellaro::cli {

/// Writes each file @p options ask for beside @p image, its extension made
/// ".vcd" or ".svg", complete or not at all; @p findings (may be null) mark
/// the diagram's steps. Returns the paths that could not be written.
std::vector<std::string> writeSignalFiles(const Options& options, const Image& dataprog,
                                          const SheetFindings* findings, const std::string& image);

/// The extensions of the files writeSignalFiles() writes for @p options.
std::vector<std::string> signalFileExtensions(const Options& options);

} // namespace vellaro::cli
