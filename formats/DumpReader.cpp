#include "DumpReader.h"

#include "IntelHex.h"
#include "SRecord.h"
#include "platform/FileIO.h"

#include <vector>

namespace vellaro {
namespace {

constexpr std::size_t kSniffSize = 1024;
// The shortest records: ":LLAAAATTCC" and "STLLAAAACC".
constexpr std::size_t kShortestHexRecord = 11;
constexpr std::size_t kShortestSRecord = 10;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isLineBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// True when @p line (blanks trimmed) is a record start followed by hex digits only.
bool looksLikeRecord(const std::string& line, std::size_t prefix, std::size_t shortest)
{
    if (line.size() < shortest)
        return false;
    for (std::size_t i = prefix; i < line.size(); ++i) {
        if (!isHexDigit(line[i]))
            return false;
    }
    return true;
}

} // namespace

const char* dumpFormatName(DumpFormat format)
{
    switch (format) {
    case DumpFormat::IntelHex:
        return "Intel HEX";
    case DumpFormat::SRecord:
        return "S-record";
    case DumpFormat::Binary:
        break;
    }
    return "binary";
}

DumpFormat detectDumpFormat(ByteSource& source)
{
    std::vector<char> head(kSniffSize);
    std::size_t size = 0;
    while (size < head.size()) {
        const long long count = source.read(head.data() + size, head.size() - size);
        if (count <= 0)
            break;
        size += static_cast<std::size_t>(count);
    }
    std::size_t start = 0;
    while (start < size && isLineBlank(head[start]))
        ++start;
    std::size_t end = start;
    while (end < size && head[end] != '\n')
        ++end;
    std::string first(head.data() + start, end - start);
    while (!first.empty() && isLineBlank(first.back()))
        first.pop_back();
    if (!first.empty() && first[0] == ':' && looksLikeRecord(first, 1, kShortestHexRecord))
        return DumpFormat::IntelHex;
    if (first.size() >= 2 && (first[0] == 'S' || first[0] == 's') && first[1] >= '0' &&
        first[1] <= '9' && looksLikeRecord(first, 2, kShortestSRecord))
        return DumpFormat::SRecord;
    return DumpFormat::Binary;
}

DumpResult readBinaryDump(ByteSource& source)
{
    Dump dump;
    std::size_t size = 0;
    while (size < dump.bytes.size()) {
        const long long count = source.read(reinterpret_cast<char*>(dump.bytes.data()) + size,
                                            dump.bytes.size() - size);
        if (count < 0)
            return DumpResult::failure(0, "erreur de lecture du fichier");
        if (count == 0)
            return DumpResult::failure(0, "le fichier ne fait que " + std::to_string(size) +
                                              " octets ; une image en fait 4096");
        size += static_cast<std::size_t>(count);
    }
    std::uint64_t extent = size;
    std::vector<char> rest(64 * 1024);
    for (;;) {
        const long long count = source.read(rest.data(), rest.size());
        if (count < 0)
            return DumpResult::failure(0, "erreur de lecture du fichier");
        if (count == 0)
            break;
        extent += static_cast<std::uint64_t>(count);
    }
    dump.extent = extent;
    DumpResult result;
    result.dump = dump;
    return result;
}

DumpResult readDump(ByteSource& source)
{
    const DumpFormat format = detectDumpFormat(source);
    if (!source.rewind())
        return DumpResult::failure(0, "erreur de lecture du fichier");
    switch (format) {
    case DumpFormat::IntelHex:
        return readIntelHex(source);
    case DumpFormat::SRecord:
        return readSRecord(source);
    case DumpFormat::Binary:
        break;
    }
    return readBinaryDump(source);
}

DumpResult readDumpFile(const std::string& path)
{
    const std::unique_ptr<ByteSource> source = openSheetFile(path);
    if (!source)
        return DumpResult::failure(0, "impossible d'ouvrir le fichier");
    return readDump(*source);
}

} // namespace vellaro
