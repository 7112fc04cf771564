// SPDX-License-Identifier: MIT
#include "TemporaryName.h"

#include <cstdint>
#include <random>

namespace vellaro {
namespace {

constexpr std::size_t kHexDigits = 16;

// Digits are filled from the last place back, so the text keeps its leading zeros: 0x2f gives
// fourteen zeros, then "2f". isTemporaryNameOf() counts on this fixed length.
std::string hex(std::uint64_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(kHexDigits, '0');
    for (std::size_t i = kHexDigits; i-- > 0; value >>= 4)
        text[i] = kDigits[value & 0xF];
    return text;
}

/// FNV-1a: a stable 64-bit digest of the name's bytes.
std::uint64_t digest(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xC3 would widen with its upper bits set and give
        // another digest without the cast.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

std::string temporaryNamePrefix(std::string_view targetName)
{
    return ".vellaro-" + hex(digest(targetName)) + "-";
}

std::string temporaryName(std::string_view targetName, unsigned long long unique)
{
    return temporaryNamePrefix(targetName) + hex(unique);
}

bool isTemporaryNameOf(std::string_view name, std::string_view targetName)
{
    const std::string prefix = temporaryNamePrefix(targetName);
    // With the length settled first, exactly 16 characters follow the prefix for the loop below.
    if (name.size() != prefix.size() + kHexDigits || name.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!isHexDigit(c))
            return false;
    return true;
}

unsigned long long uniqueTemporaryNumber()
{
    // Opening the system's entropy source costs more than drawing from it.
    thread_local std::random_device entropy;
    // Each draw gives an unsigned int, so the first is widened before the shift to keep its bits.
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
}

} // namespace vellaro
