// SPDX-License-Identifier: MIT
#include "Mnemonic.h"

#include <algorithm>

namespace vellaro {

namespace {

/// The code point that starts at @p text[at] (UTF-8); a broken sequence reads as its first byte.
char32_t codePointAt(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                                : (lead >> 3) == 0x1E ? 4 : 1;
    if (length == 1 || at + static_cast<std::size_t>(length) > text.size())
        return lead;
    char32_t point = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + static_cast<std::size_t>(i)) & 0xC0) != 0x80)
            return lead;
        point = (point << 6) | (byte(at + static_cast<std::size_t>(i)) & 0x3F);
    }
    return point;
}

} // namespace

std::optional<char32_t> mnemonicOf(const std::string& text)
{
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '&')
            continue;
        if (text[at + 1] != '&')
            return codePointAt(text, at + 1);
        ++at; // "&&": a plain "&"
    }
    return std::nullopt;
}

char32_t plainLetter(char32_t letter)
{
    if (letter >= U'A' && letter <= U'Z')
        return letter - U'A' + U'a';
    // Latin-1's letters with accents, capitals (from U+00C0) then small ones (from U+00E0).
    // × ÷ Þ þ have no plain letter; ß (U+00DF) is left as it is.
    static constexpr char32_t kBase[] = U"aaaaaaaceeeeiiiidnooooo\0ouuuuy\0y";
    if (letter >= 0xC0 && letter <= 0xFF && letter != 0xDF) {
        const char32_t base = kBase[(letter - 0xC0) % 0x20];
        if (base != 0)
            return base;
    }
    if (letter == 0x152 || letter == 0x153) // Œ œ
        return U'o';
    if (letter == 0x178) // Ÿ
        return U'y';
    return letter;
}

namespace {

bool plainAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// Where to put the "&" in @p text: the first free letter starting a word,
/// else the first free letter; npos when none is free.
std::size_t mnemonicPlace(const std::string& text, const std::vector<char32_t>& used)
{
    const auto free = [&](std::size_t at) {
        if (!plainAsciiLetter(text[at]))
            return false;
        const char32_t letter = plainLetter(static_cast<unsigned char>(text[at]));
        return std::find(used.begin(), used.end(), letter) == used.end();
    };
    const auto startsWord = [&](std::size_t at) {
        return at == 0 || text[at - 1] == ' ' || text[at - 1] == '(' || text[at - 1] == '\'' ||
               text[at - 1] == '-';
    };
    for (std::size_t at = 0; at < text.size(); ++at)
        if (startsWord(at) && free(at))
            return at;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (free(at))
            return at;
    return std::string::npos;
}

} // namespace

std::vector<std::string> withMnemonics(const std::vector<std::string>& texts,
                                       const std::vector<std::string>& taken)
{
    std::vector<char32_t> used;
    const auto use = [&](const std::string& text) {
        if (const std::optional<char32_t> letter = mnemonicOf(text))
            used.push_back(plainLetter(*letter));
    };
    for (const std::string& text : taken)
        use(text);
    for (const std::string& text : texts)
        use(text);
    std::vector<std::string> marked;
    for (const std::string& text : texts) {
        marked.push_back(text);
        if (mnemonicOf(text))
            continue;
        const std::size_t at = mnemonicPlace(text, used);
        if (at == std::string::npos)
            continue;
        used.push_back(plainLetter(static_cast<unsigned char>(text[at])));
        marked.back().insert(at, 1, '&');
    }
    return marked;
}

std::optional<std::size_t> itemOfMnemonic(const std::vector<std::string>& texts, char32_t key)
{
    const char32_t wanted = plainLetter(key);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (const std::optional<char32_t> mnemonic = mnemonicOf(texts[i]))
            if (plainLetter(*mnemonic) == wanted)
                return i;
    return std::nullopt;
}

} // namespace vellaro
