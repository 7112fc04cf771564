// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The .vcd and .svg that --vcd and --svg ask for, beside an image.

#include "FileError.h"
#include "Options.h"
#include "StepTable.h"

#include <string>
#include <vector>

namespace vellaro {
struct SheetFindings;
}

namespace vellaro::cli {

/// A file beside the image that is not written for good: the window's words
/// ("Impossible d'écrire le fichier PATH"...; see jobErrorLine()) and what the
/// system answered.
struct UnwrittenFile {
    std::string message;
    FileError reason = FileError::None;
};
using UnwrittenFiles = std::vector<UnwrittenFile>;

/// Replaces @p path with @p bytes; adds to @p unwritten what went wrong.
void writeBesideImage(const std::string& path, const std::string& bytes, UnwrittenFiles& unwritten);

/// Writes each file @p options ask for beside @p image, its extension made
/// ".vcd" or ".svg", complete or not at all; @p findings (may be null) mark
/// the diagram's steps.
UnwrittenFiles writeSignalFiles(const Options& options, const Image& dataprog,
                                const SheetFindings* findings, const std::string& image);

/// The extensions of the files writeSignalFiles() writes for @p options.
std::vector<std::string> signalFileExtensions(const Options& options);

} // namespace vellaro::cli
