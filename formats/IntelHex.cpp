#include "IntelHex.h"

#include "RecordLines.h"

#include <cstdio>

namespace vellaro {
namespace {

constexpr std::size_t kBytesPerRecord = 16;

enum RecordType : std::uint8_t {
    kData = 0x00,
    kEndOfFile = 0x01,
    kSegmentAddress = 0x02,
    kSegmentStart = 0x03,
    kLinearAddress = 0x04,
    kLinearStart = 0x05,
};

void appendRecord(std::string& out, unsigned address, RecordType type, const std::uint8_t* data,
                  std::size_t count)
{
    char digits[3];
    unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF) + type;
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(count));
    out += ':';
    out += digits;
    char header[7];
    std::snprintf(header, sizeof header, "%04X%02X", address, static_cast<unsigned>(type));
    out += header;
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", data[i]);
        out += digits;
        sum += data[i];
    }
    std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    out += digits;
    out += "\r\n";
}

std::string lineError(const char* what)
{
    return std::string("enregistrement Intel HEX invalide : ") + what;
}

} // namespace

std::string intelHexText(const Image& dataprog)
{
    std::string out;
    out.reserve(dataprog.size() / kBytesPerRecord * 45 + 13);
    for (std::size_t address = 0; address < dataprog.size(); address += kBytesPerRecord)
        appendRecord(out, static_cast<unsigned>(address), kData, dataprog.data() + address,
                     kBytesPerRecord);
    appendRecord(out, 0, kEndOfFile, nullptr, 0);
    return out;
}

DumpResult readIntelHex(ByteSource& source)
{
    RecordLines lines(source);
    DumpBuilder builder(DumpFormat::IntelHex);
    std::uint64_t base = 0;
    std::string line;
    for (;;) {
        const RecordLines::Result result = lines.next(line);
        if (result == RecordLines::Result::End)
            return DumpResult::failure(0, "pas d'enregistrement de fin (01) : le fichier est "
                                          "incomplet");
        if (result != RecordLines::Result::Line)
            return lines.failure(result, "Intel HEX");
        const int number = lines.lineNumber();
        if (line[0] != ':')
            return DumpResult::failure(number, lineError("la ligne ne commence pas par « : »"));
        const auto bytes = hexBytes(line, 1);
        if (!bytes)
            return DumpResult::failure(number, lineError("chiffre hexadécimal attendu"));
        if (bytes->size() < 5 || bytes->size() != 5u + (*bytes)[0])
            return DumpResult::failure(number, lineError("longueur incorrecte"));
        unsigned sum = 0;
        for (std::uint8_t byte : *bytes)
            sum += byte;
        if ((sum & 0xFF) != 0)
            return DumpResult::failure(number, lineError("somme de contrôle incorrecte"));
        const std::size_t count = (*bytes)[0];
        const unsigned offset = static_cast<unsigned>((*bytes)[1] << 8 | (*bytes)[2]);
        const std::uint8_t* data = bytes->data() + 4;
        switch ((*bytes)[3]) {
        case kData:
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t address = base + offset + i;
                if (!builder.put(address, data[i]))
                    return DumpResult::failure(number, conflictMessage(address));
            }
            break;
        case kEndOfFile:
            return builder.finish();
        case kSegmentAddress:
        case kLinearAddress:
            if (count != 2)
                return DumpResult::failure(number, lineError("longueur incorrecte"));
            base = static_cast<std::uint64_t>(data[0] << 8 | data[1])
                   << ((*bytes)[3] == kSegmentAddress ? 4 : 16);
            break;
        case kSegmentStart:
        case kLinearStart:
            break; // where a processor would start: nothing to do with the bytes
        default:
            return DumpResult::failure(number, lineError("type d'enregistrement inconnu"));
        }
    }
}

} // namespace vellaro
