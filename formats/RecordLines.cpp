#include "RecordLines.h"

#include "platform/FileIO.h"

#include <cstdio>

namespace vellaro {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

RecordLines::Result RecordLines::next(std::string& line)
{
    Result result;
    while ((result = nextLine(line)) == Result::Line && line.empty()) {
    }
    return result;
}

RecordLines::Result RecordLines::nextLine(std::string& line)
{
    line.clear();
    int c = m_bytes.get();
    if (c == ByteReader::kEnd)
        return Result::End;
    ++m_lineNumber;
    for (; c >= 0 && c != '\n'; c = m_bytes.get()) {
        if (line.size() == kMaxLine)
            return Result::TooLong;
        line.push_back(static_cast<char>(c));
    }
    if (c == ByteReader::kError)
        return Result::Error;
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    std::size_t last = line.size();
    while (last > first && isBlank(line[last - 1]))
        --last;
    line = line.substr(first, last - first);
    return Result::Line;
}

DumpResult RecordLines::failure(Result result, const char* form) const
{
    if (result == Result::TooLong)
        return DumpResult::failure(m_lineNumber, std::string("enregistrement ") + form +
                                                     " invalide : ligne trop longue");
    return DumpResult::failure(m_lineNumber, "erreur de lecture du fichier");
}

std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text, std::size_t offset)
{
    if (offset > text.size() || (text.size() - offset) % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() - offset) / 2);
    for (std::size_t i = offset; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

bool DumpBuilder::put(std::uint64_t address, std::uint8_t byte)
{
    if (address >= m_dump.extent)
        m_dump.extent = address + 1;
    if (address >= kImageSize)
        return true;
    const auto index = static_cast<std::size_t>(address);
    if (m_given[index] && m_dump.bytes[index] != byte)
        return false;
    m_given[index] = true;
    m_dump.bytes[index] = byte;
    return true;
}

DumpResult DumpBuilder::finish() const
{
    if (!m_given.all()) {
        std::size_t missing = 0;
        while (m_given[missing])
            ++missing;
        return DumpResult::failure(0, "le fichier ne donne que " + std::to_string(m_given.count()) +
                                          " des 4096 octets de l'image : l'adresse " +
                                          hexAddress(missing) + " manque");
    }
    DumpResult result;
    result.dump = m_dump;
    return result;
}

std::string conflictMessage(std::uint64_t address)
{
    return "l'adresse " + hexAddress(address) + " reçoit deux valeurs différentes";
}

std::string hexAddress(std::uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(address));
    return text;
}

} // namespace vellaro
