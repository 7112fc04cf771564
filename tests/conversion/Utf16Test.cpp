// SPDX-License-Identifier: MIT
#include "Utf16.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(Utf16, ConvertsBothWaysAndRefusesWhatIsNotValid)
{
    // The UTF-8 bytes are written as escapes, so the cases do not depend on the encoding of the
    // source. The NUL case needs an explicit length, or the string would end at the NUL.
    struct Case {
        const char* label;
        std::string utf8;
        std::u16string utf16;
    };
    const Case valid[] = {
        {"empty", "", u""},
        {"ASCII, NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "mes feuilles/s\xC3\xA9q.txt", u"mes feuilles/s\u00E9q.txt"},
        {"three bytes", "\xE2\x82\xAC \xEF\xBF\xBF", u"\u20AC \uFFFF"},
        {"a surrogate pair", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
        {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : valid) {
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16) << c.label;
        EXPECT_EQ(utf8FromUtf16(c.utf16), c.utf8) << c.label;
#ifdef _WIN32
        // wchar_t has 16 bits on Windows, so copying unit by unit gives the same text, surrogate
        // pairs included.
        const std::wstring wide(c.utf16.begin(), c.utf16.end());
        EXPECT_EQ(wideFromUtf8(c.utf8), wide) << c.label;
        EXPECT_EQ(utf8FromWide(wide), c.utf8) << c.label;
#endif
    }

    // One bad sequence refuses the whole string: the result is nullopt, with no replacement
    // character and no valid part returned.
    const std::pair<const char*, std::string> badUtf8[] = {
        {"a stray continuation byte", "a\x80"},
        {"a sequence cut short", "s\xC3"},
        {"a sequence cut by another letter", "\xE2\x82z"},
        {"an overlong NUL", "\xC0\x80"},
        {"an overlong slash", "\xE0\x80\xAF"},
        {"an encoded surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80"},
        {"a Latin-1 letter", "s\xE9q.txt"},
    };
    for (const auto& [label, bytes] : badUtf8)
        EXPECT_EQ(utf16FromUtf8(bytes), std::nullopt) << label;

    // The units come from the valid pair D834 DD1E above, here alone, doubled or followed by a
    // letter. A high surrogate is accepted only directly before a low one.
    const std::pair<const char*, std::u16string> badUtf16[] = {
        {"a lone high surrogate at the end", u"a\xD834"},
        {"a high surrogate before a letter", u"\xD834z"},
        {"a lone low surrogate", u"\xDD1E"},
        {"two high surrogates", u"\xD834\xD834"},
    };
    for (const auto& [label, units] : badUtf16)
        EXPECT_EQ(utf8FromUtf16(units), std::nullopt) << label;
}

} // namespace
} // namespace vellaro
