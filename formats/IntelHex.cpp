// SPDX-License-Identifier: MIT
#include "IntelHex.h"

#include "RecordLines.h"
#include "RecordWriter.h"

namespace vellaro {
namespace {

// Turns an image into Intel HEX text and such text back into a dump. Writing steps through the
// image 16 bytes at a time and leaves digits and checksums to the shared record writer. Reading
// pulls one line at a time from RecordLines, checks it, and hands the data bytes to a DumpBuilder.
// Address records only change the base and the wrapping that later data records use, so records
// must be taken in file order. The dump comes from the builder, whether an end record or the end
// of the input closes the reading.
constexpr std::size_t kBytesPerRecord = 16;

enum RecordType : std::uint8_t {
    kData = 0x00,
    kEndOfFile = 0x01,
    kSegmentAddress = 0x02,
    kSegmentStart = 0x03,
    kLinearAddress = 0x04,
    kLinearStart = 0x05,
};

// Keeps only the low 16 bits of the address and the low byte of the count, so it suits addresses
// below 64 KiB and at most 255 data bytes. 16 data bytes at 0x0120 give the head 10 01 20 00.
void appendRecord(std::string& out, unsigned address, RecordType type, const std::uint8_t* data,
                  std::size_t count)
{
    vellaro::appendRecord(out, ":",
                          {static_cast<std::uint8_t>(count),
                           static_cast<std::uint8_t>(address >> 8),
                           static_cast<std::uint8_t>(address), type},
                          data, count, Checksum::TwosComplement);
}

std::string lineError(const std::string& what)
{
    return std::string("enregistrement Intel HEX invalide : ") + what;
}

} // namespace

std::string intelHexText(const Image& dataprog)
{
    std::string out;
    // A data record takes 45 characters: the mark, 21 bytes as 42 digits (count, two of address,
    // type, 16 of data, checksum), CR and LF. The end record takes 13.
    out.reserve(dataprog.size() / kBytesPerRecord * 45 + 13);
    // Each step reads a full 16 bytes, so the image size has to be a multiple of 16.
    for (std::size_t address = 0; address < dataprog.size(); address += kBytesPerRecord)
        appendRecord(out, static_cast<unsigned>(address), kData, dataprog.data() + address,
                     kBytesPerRecord);
    appendRecord(out, 0, kEndOfFile, nullptr, 0);
    return out;
}

DumpResult readIntelHex(ByteSource& source)
{
    RecordLines lines(source, ':', "Intel HEX");
    DumpBuilder builder(DumpFormat::IntelHex);
    // An extended segment address (02) makes offsets wrap within their 64 KiB
    // segment; a linear one (04), or none, lets them run on up to 4 GiB.
    std::uint64_t base = 0;
    bool segmented = false;
    std::string line;
    for (;;) {
        const RecordLines::Result result = lines.next(line);
        if (result == RecordLines::Result::End) {
            DumpResult read = builder.finish();
            lines.addNotes(read);
            read.notes.push_back(missingEndRecordNote("01"));
            return read;
        }
        if (result != RecordLines::Result::Line)
            return lines.failure(result);
        const std::uint64_t number = lines.lineNumber();
        const auto refuse = [&](std::string message) {
            DumpResult failed = DumpResult::failure(number, std::move(message));
            lines.addNotes(failed);
            return failed;
        };
        const auto bytes = hexBytes(line, 1);
        // Five bytes make the shortest record: count, two address bytes, type and checksum. The
        // fixed indexes below rest on this check.
        if (!bytes || bytes->size() < 5)
            return refuse(lineError("chiffre hexadécimal attendu"));
        if (bytes->size() != 5u + (*bytes)[0])
            return refuse(lineError("longueur incorrecte"));
        if (recordChecksum(bytes->data(), bytes->size() - 1, Checksum::TwosComplement) !=
            bytes->back())
            return refuse(lineError("somme de contrôle incorrecte"));
        const std::size_t count = (*bytes)[0];
        const unsigned offset = static_cast<unsigned>((*bytes)[1] << 8 | (*bytes)[2]);
        const std::uint8_t type = (*bytes)[3];
        const std::uint8_t* data = bytes->data() + 4;
        // Falling back on count makes the length test pass for data records, which may hold any
        // number of bytes, 0 included.
        const std::size_t expected = type == kEndOfFile                                  ? 0
                                     : type == kSegmentAddress || type == kLinearAddress ? 2
                                     : type == kSegmentStart || type == kLinearStart     ? 4
                                                                                         : count;
        if (type > kLinearStart)
            return refuse(lineError("type d'enregistrement inconnu"));
        if (count != expected)
            return refuse(lineError("un enregistrement de type 0" + std::to_string(type) + " a " +
                                    std::to_string(expected) + " octets de données, pas " +
                                    std::to_string(count)));
        // Only data records place bytes: the others carry their value in the data
        // field, and tools refuse one whose address field is not zero.
        if (type != kData && type != kEndOfFile && offset != 0)
            return refuse(lineError("le champ d'adresse d'un enregistrement de type 0" +
                                    std::to_string(type) + " doit être nul"));
        switch (type) {
        case kData:
            for (std::size_t i = 0; i < count; ++i) {
                // With base 0x10000 and offset 0xFFFF, the second byte (i = 1) lands at 0x10000 in
                // a segment but at 0x20000 in linear mode.
                const std::uint64_t address =
                    segmented ? base + ((offset + i) & 0xFFFF) : (base + offset + i) & 0xFFFFFFFF;
                if (!builder.put(address, data[i]))
                    return refuse(conflictMessage(address));
            }
            break;
        case kEndOfFile: {
            // What follows the end record gives no bytes, as programmer tools take
            // none from it; it is only looked at to tell the user.
            DumpResult read = builder.finish();
            // A read error past the end record still fails the whole read.
            const std::optional<std::uint64_t> after = lines.firstLineHoldingSomething();
            if (!after)
                return lines.failure(RecordLines::Result::Error);
            lines.addNotes(read);
            if (*after != 0)
                read.notes.push_back(
                    {*after, "le fichier continue après l'enregistrement de fin (01) de la "
                             "ligne " +
                                 std::to_string(number) + " : la suite est ignorée"});
            return read;
        }
        case kSegmentAddress:
        case kLinearAddress:
            segmented = type == kSegmentAddress;
            // A value of 0x1234 gives base 0x12340 in segment form and 0x12340000 in linear form.
            // Widening comes before the shift, since a linear value of 0x8000 or more shifted by
            // 16 would overflow an int.
            base = static_cast<std::uint64_t>(data[0] << 8 | data[1]) << (segmented ? 4 : 16);
            break;
        default:
            break; // where a processor would start: nothing to do with the bytes
        }
    }
}

} // namespace vellaro
