// SPDX-License-Identifier: MIT
#include "SRecord.h"

#include "HexDigit.h"
#include "RecordLines.h"
#include "RecordWriter.h"

namespace vellaro {
namespace {

// Writes an image as S-records and reads S-records into a dump. Writing puts out a header, 16-byte
// data records and an end record through the shared record writer. Reading takes each record from
// RecordLines, checks its type, digits, length and checksum in that order, then acts on the type:
// data goes to a DumpBuilder, a count is compared with the data records seen so far, an end record
// is remembered. Reading goes on to the end of the input, and only there is the dump finished.
constexpr std::size_t kBytesPerRecord = 16;
constexpr std::size_t kMaxHeader = 64;

void appendRecord(std::string& out, char type, unsigned address, const std::uint8_t* data,
                  std::size_t count)
{
    // Written as one byte, so count can be at most 252. 16 data bytes give 19, which appears as 13
    // in hex.
    const std::size_t length = 2 + count + 1; // address, data, checksum
    const char start[] = {'S', type};
    vellaro::appendRecord(out, std::string_view(start, sizeof start),
                          {static_cast<std::uint8_t>(length),
                           static_cast<std::uint8_t>(address >> 8),
                           static_cast<std::uint8_t>(address)},
                          data, count, Checksum::OnesComplement);
}

std::string lineError(const std::string& what)
{
    return std::string("enregistrement S invalide : ") + what;
}

/// The fewest address bytes a record of type @p type holds; -1 for a type
/// that does not exist.
int addressBytes(char type)
{
    switch (type) {
    case '0':
        return 0;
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
        return -1;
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
    RecordLines lines(source, 'S', "S");
    DumpBuilder builder(DumpFormat::SRecord);
    std::uint64_t dataRecords = 0;
    std::uint64_t endLine = 0;
    bool afterEndNoted = false;
    // Kept apart because the result they belong to exists only once the builder has finished.
    std::vector<DumpNote> notes;
    std::string line;
    for (;;) {
        const RecordLines::Result result = lines.next(line);
        if (result == RecordLines::Result::End) {
            DumpResult read = builder.finish();
            lines.addNotes(read);
            read.notes.insert(read.notes.end(), notes.begin(), notes.end());
            if (endLine == 0)
                read.notes.push_back(missingEndRecordNote("S7, S8 ou S9"));
            return read;
        }
        if (result != RecordLines::Result::Line)
            return lines.failure(result);
        const std::uint64_t number = lines.lineNumber();
        const auto refuse = [&](const std::string& what) {
            DumpResult failed = DumpResult::failure(number, lineError(what));
            lines.addNotes(failed);
            return failed;
        };
        if (line.size() < 2 || !isHexDigit(line[1]))
            return refuse("chiffre hexadécimal attendu");
        const char type = line[1];
        const int width = addressBytes(type);
        if (width < 0)
            return refuse("type d'enregistrement inconnu");
        // The digits start after the S and the type, so the type is in neither the length nor the
        // checksum.
        const auto bytes = hexBytes(line, 2);
        if (!bytes || bytes->empty())
            return refuse("chiffre hexadécimal attendu");
        // The length byte counts what follows it, checksum included. A zero length is refused
        // here, as it could leave a single byte and make the subtraction for fields wrap.
        if ((*bytes)[0] == 0 || bytes->size() != 1u + (*bytes)[0])
            return refuse("longueur incorrecte");
        if (recordChecksum(bytes->data(), bytes->size() - 1, Checksum::OnesComplement) !=
            bytes->back())
            return refuse("somme de contrôle incorrecte");
        // An S1 record with length 0x13 has 20 bytes, so 18 here: 2 of address and 16 of data.
        const std::size_t fields = bytes->size() - 2; // between the length and the checksum
        if (fields < static_cast<std::size_t>(width))
            return refuse(std::string("un enregistrement S") + type + " a au moins " +
                          std::to_string(width) + " octets d'adresse");
        // endLine is set further down, after this test, so the first end record does not cause the
        // note, but a second one does.
        if (endLine != 0 && !afterEndNoted) {
            notes.push_back({number, "enregistrement après celui de fin de la ligne " +
                                         std::to_string(endLine) + " : lu quand même"});
            afterEndNoted = true;
        }
        const std::uint8_t* field = bytes->data() + 1;
        std::uint64_t address = 0;
        // The highest byte comes first: 12 34 gives 0x1234. For a header the width is 0 and the
        // address stays 0.
        for (int i = 0; i < width; ++i)
            address = address << 8 | field[i];
        switch (type) {
        case '1':
        case '2':
        case '3':
            ++dataRecords; // counted even when empty, as tools count them
            // Data begins right after the address bytes. The address wraps at 4 GiB, so 0xFFFFFFFF
            // is followed by 0.
            for (std::size_t i = width; i < fields; ++i, address = (address + 1) & 0xFFFFFFFF) {
                if (!builder.put(address, field[i])) {
                    DumpResult failed = DumpResult::failure(number, conflictMessage(address));
                    lines.addNotes(failed);
                    return failed;
                }
            }
            break;
        case '5':
        case '6': {
            // The count takes the whole field; more than four bytes no tool writes.
            if (fields > 4)
                return refuse("longueur incorrecte");
            std::uint64_t announced = 0;
            for (std::size_t i = 0; i < fields; ++i)
                announced = announced << 8 | field[i];
            // The comparison is with the data records read before this one, not with the file's
            // total: two data records and then a count of 0002 pass even if more data comes later.
            if (announced != dataRecords)
                return refuse("le nombre d'enregistrements annoncé (" + std::to_string(announced) +
                              ") ne correspond pas à celui lu (" + std::to_string(dataRecords) +
                              ")");
            break;
        }
        case '7':
        case '8':
        case '9':
            // Keeps the first end record's line. It serves the note above, and a value of 0 tells
            // at the end that none was seen.
            if (endLine == 0)
                endLine = number;
            break;
        default:
            break; // the header says nothing about the bytes
        }
    }
}

} // namespace vellaro
