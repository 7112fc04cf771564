#pragma once
// What the command line asks for.

#include "Dump.h"
#include "VcdWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace vellaro::cli {

struct Options {
    enum class Mode { Convert, Check, Compare, Decode, Help, Version };

    Mode mode = Mode::Convert;
    /// Sheets to convert or check; the sheet and the dump to compare; the image to decode.
    std::vector<std::string> files;
    /// Beside each .BIN, the same bytes as Intel HEX (.hex) and S-records (.s19).
    bool intelHex = false;
    bool sRecord = false;
    /// Beside each .BIN (or the decoded IMAGE), the signals as a Value Change
    /// Dump (.vcd) and the timing diagram (.svg).
    bool vcd = false;
    bool svg = false;
    /// The time of one step in the .vcd.
    StepTime stepTime;
    /// How the dump of --compare or --decode is read (--dump-format).
    DumpFormatChoice dumpFormat = DumpFormatChoice::Guess;
};

struct ParsedOptions {
    std::optional<Options> options;
    /// Why the command line is refused; empty when it is accepted.
    std::string error;
};

/// Parses the arguments after the program's name. "--" ends the options.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

} // namespace vellaro::cli
