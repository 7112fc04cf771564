#pragma once
/// @file
/// A memory image read back from a chip, in one of the forms programmers save.

#include "StepTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vellaro {

enum class DumpFormat { Binary, IntelHex, SRecord };

/// "binary", "Intel HEX" or "S-record", for messages.
const char* dumpFormatName(DumpFormat format);

/// The first 4096 bytes of a dump, from address 0.
struct Dump {
    DumpFormat format = DumpFormat::Binary;
    Image bytes{};
    /// One past the highest address the file holds (its size for a binary dump).
    std::uint64_t extent = 0;
    /// The file holds more than the image's 4096 bytes; only those were taken.
    bool larger() const { return extent > bytes.size(); }
};

/// A dump, or why it could not be read.
struct DumpResult {
    std::optional<Dump> dump;
    /// Line of the bad record, 0 when the fault is not one record's.
    int errorLine = 0;
    /// French, UTF-8; empty when the dump was read.
    std::string error;

    static DumpResult failure(int line, std::string message)
    {
        DumpResult result;
        result.errorLine = line;
        result.error = std::move(message);
        return result;
    }
};

} // namespace vellaro
