// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What the command line asks for.

#include "Dump.h"
#include "VcdWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellaro::cli {

struct Options {
    enum class Mode { Convert, Check, Compare, Decode, FromVcd, Generate, Help, Version };

    Mode mode = Mode::Convert;
    /// Sheets to convert or check; the sheet and the dump to compare; the image to
    /// decode; the capture to import; the recipe and the sheet it starts from.
    std::vector<std::string> files;
    /// Beside each .BIN, the same bytes as Intel HEX (.hex) and S-records (.s19).
    bool intelHex = false;
    bool sRecord = false;
    /// Beside each .BIN (or the decoded IMAGE), the signals as a Value Change
    /// Dump (.vcd) and the timing diagram (.svg).
    bool vcd = false;
    bool svg = false;
    /// The time of one step in the .vcd, or in the capture imported.
    StepTime stepTime;
    /// How the dump of --compare or --decode is read (--dump-format).
    DumpFormatChoice dumpFormat = DumpFormatChoice::Guess;
    bool stepTimeGiven = false;
    /// For --from-vcd: the time of step 0 in the capture, and which signal drives
    /// which line ("D3=0.d0,bus[3:0]=1.d0-d3"); the capture's own when not given.
    std::optional<std::uint64_t> start;
    std::string map;
};

struct ParsedOptions {
    std::optional<Options> options;
    /// Why the command line is refused; empty when it is accepted.
    std::string error;
};

/// Parses the arguments after the program's name. "--" ends the options.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

/// The usage lines, one a command, each whole: what --help shows first, and
/// the README's usage block.
std::vector<std::string> synopsisLines();

/// What --help prints, made from the table the options are parsed by.
std::string helpText();

} // namespace vellaro::cli
