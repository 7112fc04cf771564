// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A memory image read back from a chip, in one of the forms programmers save.

#include "StepTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

enum class DumpFormat { Binary, IntelHex, SRecord };

/// How to tell a dump's form: from its name's extension, then its content
/// (Guess), or as the user forces it. Text is either record form, told by the
/// first record.
enum class DumpFormatChoice { Guess, Binary, IntelHex, SRecord, Text };

/// "binaire", "Intel HEX" or "S-record", for messages.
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

/// Something the reader passed over or took on trust, worth telling the user.
struct DumpNote {
    /// The line it concerns, 0 when it is the whole file's.
    std::uint64_t line = 0;
    /// French, UTF-8.
    std::string text;
};

/// A dump, or why it could not be read.
struct DumpResult {
    std::optional<Dump> dump;
    /// Line of the bad record, 0 when the fault is not one record's.
    std::uint64_t errorLine = 0;
    /// French, UTF-8; empty when the dump was read.
    std::string error;
    /// Told whether the dump was read or not: what was passed over may explain a refusal.
    std::vector<DumpNote> notes;

    static DumpResult failure(std::uint64_t line, std::string message)
    {
        DumpResult result;
        result.errorLine = line;
        result.error = std::move(message);
        return result;
    }
};

} // namespace vellaro
