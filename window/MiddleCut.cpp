// SPDX-License-Identifier: MIT
#include "MiddleCut.h"

#include <vector>

namespace vellaro {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6"; // …

/// Where each character of @p text begins, and its end.
std::vector<std::size_t> characterStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

} // namespace

std::string cutInTheMiddle(const std::string& text, double maxWidth,
                           const std::function<double(const std::string&)>& measure)
{
    if (measure(text) <= maxWidth)
        return text;
    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t characters = starts.size() - 1;
    // The text keeping @p kept characters, the one more at its start.
    const auto keeping = [&](std::size_t kept) {
        const std::size_t front = (kept + 1) / 2;
        const std::size_t back = kept / 2;
        return text.substr(0, starts[front]) + kEllipsis +
               text.substr(starts[characters - back]);
    };
    // The most characters that fit: widths only grow with what is kept.
    std::size_t fits = 0;
    std::size_t over = characters; // keeping all of them is the text itself, too wide
    while (over - fits > 1) {
        const std::size_t middle = fits + (over - fits) / 2;
        (measure(keeping(middle)) <= maxWidth ? fits : over) = middle;
    }
    return keeping(fits);
}

} // namespace vellaro
