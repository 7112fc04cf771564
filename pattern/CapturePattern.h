// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A pattern made from a recorded capture (Value Change Dump).

#include "CaptureImport.h"
#include "PatternFile.h"

#include <string>

namespace vellaro {

/// Samples @p path with @p settings and takes the nearest sheet of its levels,
/// as a new pattern (no path: saving asks for a name). Its note tells the
/// step time, the start, the mapping chosen, what was cut or read as 0, and the
/// distance when no sheet gives the levels. An unreadable or damaged capture,
/// or a mapping it cannot follow, gives the French reason instead.
/// @p progress hears of the bytes read and of the capture's size, and may abandon.
OpenResult importCapturePattern(const std::string& path, const CaptureSettings& settings,
                                const ReadingProgress& progress = {});

} // namespace vellaro
