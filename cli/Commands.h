// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The converter's commands; each returns the process's exit status.

#include "Dump.h"
#include "ImageDecoder.h"
#include "Options.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vellaro::cli {

inline constexpr int kSuccess = 0;
/// A conversion failed, --check found something, the chip differs, a byte no sheet gives.
inline constexpr int kFailure = 1;
/// A usage error, or a file that cannot be read or parsed.
inline constexpr int kUsageOrInputError = 2;

inline constexpr const char* kProgram = "vellaro-convert";

int runConversions(const Options& options);
int runCheck(const Options& options);
int runCompare(const Options& options);
int runDecode(const Options& options);
int runFromVcd(const Options& options);
int runGenerate(const Options& options);

/// The cells of a decoded sheet whose bytes differ from the image decoded, and
/// the distance, one line each; empty when the sheet gives the image exactly.
std::string decodingReport(const std::string& path, const DecodedSheet& sheet);

/// Opens and reads the dump at @p path, printing its notes
/// ("vellaro-convert: PATH:LINE: note: TEXT"); nullopt, after saying why
/// ("vellaro-convert: PATH[:LINE]: MESSAGE"), when it cannot be opened or read.
std::optional<DumpResult> readDumpNamed(const std::string& path, DumpFormatChoice choice);

enum class DumpUse { Compare, Decode };
/// Tells that only the first 4096 bytes of a larger dump are used.
void printLargerDumpNote(const std::string& path, const Dump& dump, DumpUse use);

} // namespace vellaro::cli
