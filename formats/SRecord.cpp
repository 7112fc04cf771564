#include "SRecord.h"

#include "RecordLines.h"

#include <cstdio>

namespace vellaro {
namespace {

constexpr std::size_t kBytesPerRecord = 16;
constexpr std::size_t kMaxHeader = 64;

void appendRecord(std::string& out, char type, unsigned address, const std::uint8_t* data,
                  std::size_t count)
{
    const std::size_t length = 2 + count + 1; // address, data, checksum
    unsigned sum = static_cast<unsigned>(length) + (address >> 8) + (address & 0xFF);
    char head[9];
    std::snprintf(head, sizeof head, "S%c%02X%04X", type, static_cast<unsigned>(length), address);
    out += head;
    char digits[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", data[i]);
        out += digits;
        sum += data[i];
    }
    std::snprintf(digits, sizeof digits, "%02X", ~sum & 0xFF);
    out += digits;
    out += "\r\n";
}

std::string lineError(const char* what)
{
    return std::string("enregistrement S invalide : ") + what;
}

/// Address width in bytes of the record type @p type, 0 when it has none.
std::size_t addressBytes(char type)
{
    switch (type) {
    case '0':
    case '1':
    case '5':
    case '9':
        return 2;
    case '2':
    case '6':
    case '8':
        return 3;
    case '3':
    case '7':
        return 4;
    default:
        return 0;
    }
}

} // namespace

std::string sRecordText(const Image& dataprog, const std::string& header)
{
    std::string out;
    const std::string name = header.substr(0, kMaxHeader);
    appendRecord(out, '0', 0, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    for (std::size_t address = 0; address < dataprog.size(); address += kBytesPerRecord)
        appendRecord(out, '1', static_cast<unsigned>(address), dataprog.data() + address,
                     kBytesPerRecord);
    appendRecord(out, '9', 0, nullptr, 0);
    return out;
}

DumpResult readSRecord(ByteSource& source)
{
    RecordLines lines(source);
    DumpBuilder builder(DumpFormat::SRecord);
    std::uint64_t dataRecords = 0;
    std::string line;
    for (;;) {
        const RecordLines::Result result = lines.next(line);
        if (result == RecordLines::Result::End)
            return builder.finish(); // tools leave the end record out when there is no start
        if (result != RecordLines::Result::Line)
            return lines.failure(result, "S");
        const int number = lines.lineNumber();
        if (line.size() < 2 || (line[0] != 'S' && line[0] != 's'))
            return DumpResult::failure(number, lineError("la ligne ne commence pas par « S »"));
        const char type = line[1];
        const std::size_t width = addressBytes(type);
        if (width == 0)
            return DumpResult::failure(number, lineError("type d'enregistrement inconnu"));
        const auto bytes = hexBytes(line, 2);
        if (!bytes)
            return DumpResult::failure(number, lineError("chiffre hexadécimal attendu"));
        if (bytes->size() < 2 + width || bytes->size() != 1u + (*bytes)[0])
            return DumpResult::failure(number, lineError("longueur incorrecte"));
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < bytes->size(); ++i)
            sum += (*bytes)[i];
        if ((~sum & 0xFF) != bytes->back())
            return DumpResult::failure(number, lineError("somme de contrôle incorrecte"));
        std::uint64_t address = 0;
        for (std::size_t i = 0; i < width; ++i)
            address = address << 8 | (*bytes)[1 + i];
        const std::size_t dataStart = 1 + width;
        const std::size_t dataEnd = bytes->size() - 1;
        switch (type) {
        case '1':
        case '2':
        case '3':
            ++dataRecords;
            for (std::size_t i = dataStart; i < dataEnd; ++i, ++address) {
                if (!builder.put(address, (*bytes)[i]))
                    return DumpResult::failure(number, conflictMessage(address));
            }
            break;
        case '5':
        case '6':
            if (address != (dataRecords & (type == '5' ? 0xFFFF : 0xFFFFFF)))
                return DumpResult::failure(
                    number, lineError("le nombre d'enregistrements annoncé ne correspond pas"));
            break;
        case '7':
        case '8':
        case '9':
            return builder.finish();
        default:
            break; // the header says nothing about the bytes
        }
    }
}

} // namespace vellaro
