// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What a sheet says that its author probably did not mean: the lenient reading
/// rules, reported. Reading the findings never changes a byte of the image.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

class ByteSource;

/// One remark on a sheet, placed where an editor shows it.
struct Finding {
    std::int64_t line = 0;   ///< physical line in the file, 1-based, as an editor shows it
    std::int64_t column = 0; ///< 1-based column in that line (bytes, carriage returns included)
    std::int64_t read = 0;   ///< the job's read number n (1 is the header)
    int page = -1;           ///< page 0..15 it lands in, -1 when it concerns no one cell
    int step = -1;           ///< step 0..255 it lands in, -1 when none
    std::string code;        ///< short stable code, e.g. "no-digits", "hold-marker-number"
    std::string message;     ///< French, UTF-8, like the product's other messages
};

/// Every finding of one sheet; only the first few are kept when a limit is given.
struct SheetFindings {
    /// What a console lists: a cap with a count rather than a flood.
    static constexpr std::size_t kListedFindings = 300;
    /// What a window lists: all. A sheet's reads end after its last step, so
    /// even a huge sheet has some thousands at most.
    static constexpr std::size_t kListAll = static_cast<std::size_t>(-1);

    std::vector<Finding> listed; ///< the first few hundred, in file order
    std::uint64_t total = 0;     ///< every finding, listed or not
    /// The line of the first finding not listed; 0 when all are.
    std::int64_t firstUnlistedLine = 0;
    /// The sheet could not be read to its end; the job would keep no image.
    bool readFailed = false;
};

/// Streams the sheet once with exactly the job's reads, listing the first
/// @p listLimit findings and counting them all; constant memory.
SheetFindings findSheetFindings(ByteSource& sheet,
                                std::size_t listLimit = SheetFindings::kListedFindings);

/// Opens @p sheetPath as the job does; std::nullopt when it cannot be opened.
std::optional<SheetFindings>
findSheetFindings(const std::string& sheetPath,
                  std::size_t listLimit = SheetFindings::kListedFindings);

/// "SHEET:LINE:COLUMN: warning: MESSAGE [CODE]", the form editors and CI annotate.
std::string formatFinding(const std::string& sheetPath, const Finding& finding);

/// The stable codes, for front ends that group or filter findings.
namespace findingcodes {
inline constexpr const char* kNoDigits = "no-digits";
inline constexpr const char* kTrailingText = "trailing-text";
inline constexpr const char* kOutOfRange = "out-of-range";
inline constexpr const char* kHoldMarkerNumber = "hold-marker-number";
inline constexpr const char* kTopBitDropped = "top-bit-dropped";
inline constexpr const char* kTextAfterHold = "text-after-hold";
inline constexpr const char* kEmptyField = "empty-field";
inline constexpr const char* kHoldAtStepZero = "hold-at-step-0";
inline constexpr const char* kHoldAfterHold = "hold-after-hold";
inline constexpr const char* kNoSteps = "no-steps";
inline constexpr const char* kExtraFields = "extra-fields";
inline constexpr const char* kLongLine = "long-line";
inline constexpr const char* kDataAfterLastStep = "data-after-last-step";
inline constexpr const char* kDataAfterEndOfText = "data-after-ctrl-z";
inline constexpr const char* kHeaderLooksLikeData = "header-looks-like-data";
inline constexpr const char* kNulByte = "nul-byte";
} // namespace findingcodes

} // namespace vellaro
