// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Where a pattern comes from (a sheet, an image or a chip's dump, or nothing)
/// and the sheet it is saved as.

#include "SheetFindings.h"
#include "StepTable.h"

#include <optional>
#include <string>
#include <vector>

namespace vellaro {

enum class PatternOrigin { New, Sheet, Dump };

/// A pattern as opened, before any edit.
struct OpenedPattern {
    PatternOrigin origin = PatternOrigin::New;
    std::string path;   ///< the file opened; empty for a new pattern
    std::string header; ///< the header line a saved sheet keeps
    StepTable cells{};  ///< as the job reads them (values past 127 included)
    /// The sheet's findings; none for a dump, a new pattern or a sheet that
    /// could not be read a second time.
    SheetFindings findings;
    /// What opening did that the user should know (French, UTF-8); may be empty.
    std::string note;
    /// For a dump: how far the image of the nearest sheet is from its bytes.
    int differingBits = 0;
    int differingCells = 0;
};

/// An opened pattern, or why the file could not be opened (French, UTF-8).
struct OpenResult {
    std::optional<OpenedPattern> pattern;
    std::string error;
};

/// A new, empty pattern: every cell 0.
OpenedPattern newPattern();

/// Whether @p path names an image or a dump by its extension, whatever its
/// case, as the table of forms tells it; such a file is opened through the
/// decoder and never written over with a sheet.
bool isImagePath(const std::string& path);

/// Opens @p path as a dump when isImagePath() says so, as a sheet otherwise.
OpenResult openPatternFile(const std::string& path);
/// Reads a sheet with the job's own reader, and its findings.
OpenResult openSheetPattern(const std::string& path);
/// Reads a dump and takes the nearest sheet the decoder finds for it.
OpenResult openDumpPattern(const std::string& path);

/// The sheet that the job reads back into @p cells' image: @p header (cut so
/// that it stays one read; "" for none gives an empty first line), then 256
/// lines of 16 tab-separated fields, values 0 to 127 or "*", every line ending
/// with CR LF.
std::string patternSheetText(const std::string& header, const StepTable& cells);

/// The findings of the sheet patternSheetText() writes for @p cells: what the
/// pattern as it stands would make the converter say (a hold after a hold…).
std::vector<Finding> patternSheetFindings(const std::string& header, const StepTable& cells);

/// Why @p path must not receive a sheet, or std::nullopt when it may: an
/// image's name, or one of @p filesInUse (the file a running conversion reads,
/// the dump the pattern came from), told apart by the files' identity.
std::optional<std::string> saveRefusal(const std::string& path,
                                       const std::vector<std::string>& filesInUse);

/// Writes the sheet of @p cells to @p path, complete or not at all; the
/// French reason when it was not written (refused or failed).
std::optional<std::string> savePatternSheet(const std::string& path, const std::string& header,
                                            const StepTable& cells,
                                            const std::vector<std::string>& filesInUse);

} // namespace vellaro
