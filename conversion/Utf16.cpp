// SPDX-License-Identifier: MIT
#include "Utf16.h"

#include <cstdint>

namespace vellaro {
namespace {

// Converts whole texts between UTF-8 and UTF-16 one code point at a time. Towards UTF-16,
// toUtf16() takes each value from nextCodePoint() and splits those from 0x10000 up into a
// surrogate pair; the other way, fromUtf16() joins pairs and appendUtf8() encodes the result. The
// output grows in a local string that is dropped at the first malformed sequence, so a caller gets
// the full text or none of it.
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kAfterSurrogates = 0xE000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

/// Decodes the code point at @p at and moves past it; nullopt when the bytes
/// there are not one well-formed UTF-8 sequence.
std::optional<char32_t> nextCodePoint(std::string_view utf8, std::size_t& at)
{
    // Plain char may be signed: without the cast, a byte such as 0xC3 could turn negative and pass
    // the ASCII test below.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(utf8[i]); };
    const std::uint8_t lead = byte(at);
    int continuations = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0; // below it, the form is overlong
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        continuations = 1, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        continuations = 2, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        continuations = 3, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // Refuses a sequence cut off by the end of the text before its bytes are read: E2 82 at the
    // end leaves 2 bytes where 3 are needed. The caller keeps at below the size, so the
    // subtraction cannot wrap.
    if (utf8.size() - at <= static_cast<std::size_t>(continuations))
        return std::nullopt;
    for (int i = 1; i <= continuations; ++i) {
        const std::uint8_t next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The bit patterns alone let these through: C0 80 decodes to 0, below the 0x80 that two bytes
    // must reach, and F7 BF BF BF to 0x1FFFFF.
    if (codePoint < smallest || codePoint > kLastCodePoint ||
        (codePoint >= kHighSurrogates && codePoint < kAfterSurrogates))
        return std::nullopt;
    at += static_cast<std::size_t>(continuations) + 1;
    return codePoint;
}

template <class Unit> std::optional<std::basic_string<Unit>> toUtf16(std::string_view utf8)
{
    std::basic_string<Unit> out;
    // Enough for any input: one to three bytes give one unit, four bytes give two.
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> codePoint = nextCodePoint(utf8, at);
        if (!codePoint)
            return std::nullopt;
        if (*codePoint < 0x10000) {
            out.push_back(static_cast<Unit>(*codePoint));
        } else {
            // U+1F600 leaves 0xF600: its top ten bits, 0x3D, give D83D and its low ten, 0x200,
            // give DE00.
            const char32_t offset = *codePoint - 0x10000;
            out.push_back(static_cast<Unit>(kHighSurrogates + (offset >> 10)));
            out.push_back(static_cast<Unit>(kLowSurrogates + (offset & 0x3FF)));
        }
    }
    return out;
}

// Does not check its argument; fromUtf16() passes no surrogates and nothing above 0x10FFFF. U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint)
{
    const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

template <class Unit> std::optional<std::string> fromUtf16(std::basic_string_view<Unit> utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t at = 0; at < utf16.size(); ++at) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(utf16[at]));
        if (unit < kHighSurrogates || unit >= kAfterSurrogates) {
            appendUtf8(out, unit);
            continue;
        }
        // A pair must start with its high half, and the end is tested before the next unit is
        // read.
        if (unit >= kLowSurrogates || at + 1 == utf16.size())
            return std::nullopt;
        const auto low = static_cast<char32_t>(static_cast<std::uint16_t>(utf16[++at]));
        if (low < kLowSurrogates || low >= kAfterSurrogates)
            return std::nullopt;
        appendUtf8(out, 0x10000 + ((unit - kHighSurrogates) << 10) + (low - kLowSurrogates));
    }
    return out;
}

} // namespace

std::optional<std::u16string> utf16FromUtf8(std::string_view utf8)
{
    return toUtf16<char16_t>(utf8);
}

std::optional<std::string> utf8FromUtf16(std::u16string_view utf16)
{
    return fromUtf16(utf16);
}

#ifdef _WIN32
// fromUtf16() cuts each unit to 16 bits, which would lose part of a wider wchar_t.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::optional<std::wstring> wideFromUtf8(std::string_view utf8)
{
    return toUtf16<wchar_t>(utf8);
}

std::optional<std::string> utf8FromWide(std::wstring_view wide)
{
    return fromUtf16(wide);
}
#endif

} // namespace vellaro
