// SPDX-License-Identifier: MIT
#include "DumpReader.h"

#include "FileFormats.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <vector>

namespace vellaro {
namespace {

constexpr std::size_t kSniffSize = 64 * 1024;
// Longer than any record, so a long line of the head is no record's.
constexpr std::size_t kLongestRecordLine = 1024;

/// Bytes no record text holds: a NUL or any control other than a tab and the
/// line ends. An image full of them is binary whatever its first bytes spell.
bool isBinaryByte(unsigned char c)
{
    if (c == '\t' || c == '\n' || c == '\r')
        return false;
    return c < 0x20 || c == 0x7F;
}

/// The form of the first line of @p head that starts a record; nullopt when
/// none does. Without @p textOnly, a record's mark must be followed by what
/// its form puts there, and a head holding a binary byte anywhere is no text.
std::optional<DumpFormat> formatOfHead(std::string_view head, bool textOnly)
{
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    if (!textOnly && std::any_of(head.begin(), head.end(), [](char c) { return isBinaryByte(c); }))
        return std::nullopt;
    while (!head.empty()) {
        const std::size_t end = std::min(head.find_first_of("\r\n"), head.size());
        const std::string_view line = head.substr(0, end);
        head.remove_prefix(std::min(end + 1, head.size()));
        if (line.empty() || line.size() > kLongestRecordLine)
            continue;
        for (const FileFormat& row : fileFormats()) {
            if (row.recordMark != '\0' && line[0] == row.recordMark &&
                (textOnly || (line.size() > 1 && row.followsMark(line[1]))))
                return row.format;
        }
    }
    return std::nullopt;
}

DumpResult readError()
{
    return DumpResult::failure(0, "erreur de lecture du fichier");
}

} // namespace

std::optional<DumpFormat> detectDumpFormat(ByteSource& source, bool textOnly)
{
    std::vector<char> head(kSniffSize);
    std::size_t size = 0;
    while (size < head.size()) {
        const long long count = source.read(head.data() + size, head.size() - size);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        size += static_cast<std::size_t>(count);
    }
    const std::optional<DumpFormat> text = formatOfHead({head.data(), size}, textOnly);
    if (text)
        return text;
    // A text with no record at all is read as records, to be told it has none.
    return textOnly ? DumpFormat::IntelHex : DumpFormat::Binary;
}

DumpResult readBinaryDump(ByteSource& source)
{
    Dump dump;
    std::size_t size = 0;
    while (size < dump.bytes.size()) {
        const long long count = source.read(reinterpret_cast<char*>(dump.bytes.data()) + size,
                                            dump.bytes.size() - size);
        if (count < 0)
            return readError();
        if (count == 0)
            return DumpResult::failure(0, "le fichier ne fait que " + std::to_string(size) +
                                              " octets ; une image en fait 4096");
        size += static_cast<std::size_t>(count);
    }
    std::uint64_t extent = size;
    // Only the image is compared: the rest is measured, never read, where the
    // file system can tell (a sparse file may be huge).
    if (const long long known = source.size(); known >= 0) {
        extent = std::max<std::uint64_t>(extent, static_cast<std::uint64_t>(known));
    } else {
        std::vector<char> rest(64 * 1024);
        for (;;) {
            const long long count = source.read(rest.data(), rest.size());
            if (count < 0)
                return readError();
            if (count == 0)
                break;
            extent += static_cast<std::uint64_t>(count);
        }
    }
    dump.extent = extent;
    DumpResult result;
    result.dump = dump;
    return result;
}

DumpResult readDump(ByteSource& source, DumpFormatChoice choice, std::string_view path)
{
    std::optional<DumpFormat> format;
    for (const FileFormat& row : fileFormats()) {
        if (row.choice == choice)
            format = row.format;
    }
    if (!format && choice == DumpFormatChoice::Guess)
        format = dumpFormatOfName(path);
    if (!format) {
        format = detectDumpFormat(source, choice == DumpFormatChoice::Text);
        if (!format || !source.rewind())
            return readError();
    }
    return fileFormat(*format).read(source);
}

DumpResult readDumpFile(const std::string& path, DumpFormatChoice choice)
{
    const std::unique_ptr<ByteSource> source = openSheetFile(path);
    if (!source)
        return DumpResult::failure(0, "impossible d'ouvrir le fichier");
    return readDump(*source, choice, path);
}

} // namespace vellaro
