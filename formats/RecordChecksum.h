// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The one checksum rule of the record forms, for reading and writing alike.

#include <cstddef>
#include <cstdint>

namespace vellaro {

/// How a form makes its checksum from the low byte of the sum of the record's bytes.
enum class Checksum {
    TwosComplement, ///< the record's bytes and checksum sum to 0 (Intel HEX)
    OnesComplement, ///< the checksum is the sum's bits inverted (S-records)
};

/// The checksum @p rule gives the @p count bytes at @p bytes.
constexpr std::uint8_t recordChecksum(const std::uint8_t* bytes, std::size_t count, Checksum rule)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>(rule == Checksum::TwosComplement ? 0x100 - (sum & 0xFF)
                                                                      : ~sum);
}

} // namespace vellaro
