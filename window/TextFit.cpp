// SPDX-License-Identifier: MIT
#include "TextFit.h"

#include <vector>

namespace vellaro {
namespace {

// Shortens text by replacing the middle of long words with "…", counting UTF-8 characters rather
// than bytes. cutLongLines cuts only the longest word of a line that is too long, while
// cutLongWords cuts each word over the limit; both leave the cut itself to cutWord and keep the
// line breaks.
bool isBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool startsCharacter(char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so "é" (C3 A9) counts once, at C3.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += startsCharacter(c);
    return count;
}

/// @p word cut to @p most characters, whole UTF-8 sequences only.
std::string cutWord(std::string_view word, std::size_t most)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (startsCharacter(word[i]))
            starts.push_back(i);
    // Below 3 there is no room for a character on each side of "…"; a tail of 0 would also index
    // past the end of starts.
    if (starts.size() <= most || most < 3)
        return std::string(word);
    const std::size_t kept = most - 1; // "…" counts as one
    const std::size_t head = kept - kept / 2;
    const std::size_t tail = kept / 2;
    return std::string(word.substr(0, starts[head])) + "…" +
           std::string(word.substr(starts[starts.size() - tail]));
}

} // namespace

std::string cutLongLines(std::string_view text, std::size_t most)
{
    constexpr std::size_t kLeast = 9; ///< what a cut word keeps at the least, "…" included
    std::string fitted;
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        // The longest word, and how much the line is over.
        std::size_t wordStart = 0, longestStart = 0, longest = 0;
        for (std::size_t i = 0; i <= line.size(); ++i) {
            if (i == line.size() || isBreak(line[i])) {
                if (i - wordStart > longest) {
                    longest = i - wordStart;
                    longestStart = wordStart;
                }
                wordStart = i + 1;
            }
        }
        const std::size_t length = characters(line);
        const std::string_view word = line.substr(longestStart, longest);
        const std::size_t wordCharacters = characters(word);
        if (length > most && wordCharacters > kLeast) {
            const std::size_t over = length - most;
            // With most 40, a 50-character line and a 30-character word, over is 10 and the word
            // keeps 20. A 15-character word keeps 9 instead, so the line stays at 44. Testing
            // against the sum also keeps the unsigned subtraction from wrapping.
            const std::size_t keep =
                wordCharacters > over + kLeast ? wordCharacters - over : kLeast;
            fitted += std::string(line.substr(0, longestStart)) + cutWord(word, keep) +
                      std::string(line.substr(longestStart + longest));
        } else {
            fitted += line;
        }
        if (lineEnd == text.size())
            break;
        fitted += '\n';
        lineStart = lineEnd + 1;
    }
    return fitted;
}

std::string cutLongWords(std::string_view text, std::size_t most)
{
    std::string fitted;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isBreak(text[end]) && text[end] != '\n')
            ++end;
        fitted += cutWord(text.substr(start, end - start), most);
        // The break is copied as it stands, so spacing survives; consecutive breaks just give
        // empty words, which cutWord returns unchanged.
        if (end < text.size())
            fitted += text[end++];
        start = end;
    }
    return fitted;
}

} // namespace vellaro
