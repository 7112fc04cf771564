// SPDX-License-Identifier: MIT
#include "DroppedFile.h"

#include <algorithm>
#include <cstring>

namespace vellaro::win32 {
namespace {

template <class Char>
std::optional<std::vector<std::basic_string<Char>>> namesIn(const char* start, std::size_t bytes)
{
    std::vector<Char> text(bytes / sizeof(Char));
    std::memcpy(text.data(), start, text.size() * sizeof(Char));
    std::vector<std::basic_string<Char>> names;
    std::size_t at = 0;
    for (;;) {
        if (at >= text.size())
            return std::nullopt; // the list runs past the block
        if (text[at] == Char(0))
            return names;
        std::size_t end = at;
        while (end < text.size() && text[end] != Char(0))
            ++end;
        if (end == text.size())
            return std::nullopt;
        names.emplace_back(text.data() + at, end - at);
        at = end + 1;
    }
}

std::wstring fromAnsi(const std::string& name)
{
    const int size = ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
    return wide;
}

} // namespace

std::optional<std::vector<std::wstring>> namesInDropBlock(const void* block, std::size_t size)
{
    if (!block || size < sizeof(DROPFILES))
        return std::nullopt;
    DROPFILES header;
    std::memcpy(&header, block, sizeof(header));
    // Every drop the system makes has its names right behind the header.
    if (header.pFiles != sizeof(DROPFILES) || header.pFiles >= size)
        return std::nullopt;
    const char* names = static_cast<const char*>(block) + header.pFiles;
    const std::size_t bytes = size - header.pFiles;
    if (header.fWide)
        return namesIn<wchar_t>(names, bytes);
    auto ansi = namesIn<char>(names, bytes);
    if (!ansi)
        return std::nullopt;
    std::vector<std::wstring> wide;
    for (const std::string& name : *ansi)
        wide.push_back(fromAnsi(name));
    return wide;
}

std::optional<std::wstring> takeSingleDroppedFile(HDROP drop)
{
    // A handle that is not one of this process's global blocks has no size and
    // cannot be locked: it is left alone, never read nor freed.
    const std::size_t size = ::GlobalSize(drop);
    const void* block = size != 0 ? ::GlobalLock(drop) : nullptr;
    if (!block)
        return std::nullopt;
    auto names = namesInDropBlock(block, size);
    ::GlobalUnlock(drop);
    // Only what reads as a drop list is released: freeing any other block
    // would break whatever owns it.
    if (!names)
        return std::nullopt;
    ::DragFinish(drop);
    if (names->size() != 1 || names->front().empty())
        return std::nullopt;
    return std::move(names->front());
}

} // namespace vellaro::win32
