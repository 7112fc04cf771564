// SPDX-License-Identifier: MIT
// Dumps as programmer users meet them: many variants of the two text forms,
// hand-edited, damaged or written by other tools, read both by srecord's
// srec_cat and by us. srec_cat's reading is the reference: the same verdict,
// the same line for a bad record, the same bytes.

#include "DumpReader.h"
#include "IntelHex.h"
#include "RandomSheet.h"
#include "SRecord.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace vellaro {
namespace {

using Lines = std::vector<std::string>;

std::string hexPairs(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // Room for two digits and the terminating NUL that snprintf writes.
    char pair[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

/// An Intel HEX record with a right checksum, or one off by @p checksumSlip.
std::string ihex(unsigned offset, unsigned type, const std::vector<std::uint8_t>& data,
                 int checksumSlip = 0)
{
    // The length byte is taken from the data, so a record holds at most 255 data bytes before it
    // would wrap. Type and data size are not checked against each other, which is what lets the
    // variants build records of the wrong size with a right checksum.
    std::vector<std::uint8_t> bytes = {
        static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(offset >> 8),
        static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    // The checksum brings the sum of all bytes to 0 modulo 256. For ihex(0, 4, {0, 0}) the sum is
    // 0x02 + 0x04 = 0x06, so the record is :020000040000FA. A sum of 0 gives 0x100, which the cast
    // turns into 00.
    bytes.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF) + checksumSlip));
    return ":" + hexPairs(bytes);
}

/// An S-record of @p type whose address and data fields are @p fields.
std::string srec(char type, const std::vector<std::uint8_t>& fields, int checksumSlip = 0)
{
    // The count covers the fields and the checksum byte, hence the + 1, but not the type. The
    // address width is left to the caller, so srec('1', {0}) makes an S1 with one address byte
    // that is otherwise well formed.
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(fields.size() + 1)};
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    unsigned sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    // The low byte of the complement. For srec('5', {0x01, 0x00}) the sum is 0x03 + 0x01 = 0x04
    // and the result S5030100FB.
    bytes.push_back(static_cast<std::uint8_t>(~sum + checksumSlip));
    return std::string("S") + type + hexPairs(bytes);
}

Lines linesOf(const std::string& text)
{
    Lines lines;
    std::size_t start = 0;
    // Only CR LF ends a line, and text after the last one is dropped. That loses nothing here,
    // since both writers end their last record with CR LF. Empty lines are kept as empty strings.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The last line gets its end too, so joined(linesOf(text)) gives back a text that ends in CR LF.
// No lines give an empty text.
std::string joined(const Lines& lines, const char* end = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

struct Variant {
    std::string name;
    std::string text;
};

// The caller keeps from + count within the image; nothing is checked here.
std::vector<std::uint8_t> slice(const Image& image, std::size_t from, std::size_t count)
{
    return {image.begin() + static_cast<long>(from),
            image.begin() + static_cast<long>(from + count)};
}

/// Intel HEX variants of @p image; line 1 is the first data record.
std::vector<Variant> intelHexVariants(const Image& image)
{
    // A 4096-byte image makes 256 data records, base[0] to base[255], and the end record last. So
    // l[n] carries the bytes from n * 16, and an insert at l.end() - 1 goes in just before the end
    // record.
    const Lines base = linesOf(intelHexText(image));
    const auto edited = [&](const std::function<void(Lines&)>& edit, const char* end = "\r\n") {
        // Each variant edits its own copy, so edits don't add up from one to the next.
        Lines lines = base;
        edit(lines);
        return joined(lines, end);
    };
    const auto replaced = [](std::string line, std::size_t at, char c) {
        line[at] = c;
        return line;
    };
    // Bytes 0 to 7 carried by a record at the end of the first 64 KiB: they land
    // at 0 only where offsets wrap within their segment.
    const auto wrapped = [&](const std::string& addressRecord) {
        return edited([&](Lines& lines) {
            // The eight filler bytes take offsets 0xFFF8 to 0xFFFF, so the image's bytes 0 to 7
            // that follow start exactly where the offset passes 64 KiB.
            std::vector<std::uint8_t> data(8, 0xEE);
            const auto first = slice(image, 0, 8);
            data.insert(data.end(), first.begin(), first.end());
            // The first record is cut down to bytes 8 to 15. Bytes 0 to 7 then come from the
            // wrapping record alone, and a reader that runs on instead of wrapping leaves a hole
            // at 0.
            lines[0] = ihex(0x0008, 0, slice(image, 8, 8));
            // The address record goes in ahead of the wrapping one and stays in force for the
            // records after it, until another replaces it.
            lines.insert(lines.begin(), {addressRecord, ihex(0xFFF8, 0, data)});
        });
    };
    std::vector<Variant> variants = {
        {"as we write it", edited([](Lines&) {})},
        {"LF line ends", edited([](Lines&) {}, "\n")},
        {"lower case",
         [&] {
             std::string text = intelHexText(image);
             // Only the digits A to F can change, as the rest of the text is decimal digits, marks
             // and line ends. The cast keeps tolower within the range of values it accepts.
             for (char& c : text)
                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             return text;
         }()},
        {"a comment line first",
         edited([](Lines& l) { l.insert(l.begin(), "; chip 1 read back"); })},
        {"comments and blank lines between", edited([](Lines& l) {
             // The inserts run from the last place to the first, so the earlier ones don't shift
             // the places of those that follow.
             l.insert(l.begin() + 100, "");
             l.insert(l.begin() + 50, "# page 3");
             l.insert(l.begin() + 10, "   ");
         })},
        {"text before the mark", edited([](Lines& l) { l[3] = "x" + l[3]; })},
        {"a blank before the mark", edited([](Lines& l) { l[0] = " " + l[0]; })},
        {"a blank after the record", edited([](Lines& l) { l[5] += " "; })},
        {"a bad digit in the first record",
         edited([&](Lines& l) { l[0] = replaced(l[0], 9, 'G'); })},
        {"a bad digit in the length", edited([&](Lines& l) { l[0] = replaced(l[0], 1, 'x'); })},
        {"a bad checksum in the first record",
         edited([&](Lines& l) { l[0] = ihex(0, 0, slice(image, 0, 16), 1); })},
        {"a bad checksum further on",
         edited([&](Lines& l) { l[200] = ihex(200 * 16, 0, slice(image, 200 * 16, 16), -3); })},
        {"a digit missing", edited([](Lines& l) { l[7].pop_back(); })},
        {"a digit more", edited([](Lines& l) { l[7] += "0"; })},
        {"a mark alone", edited([](Lines& l) { l.insert(l.begin() + 2, ":"); })},
        {"a length too large", edited([&](Lines& l) { l[4] = replaced(l[4], 2, '1'); })},
        {"an unknown record type", edited([](Lines& l) {
             // The checksum is right, so the type 6 is the one thing to object to.
             l.insert(l.begin(), ihex(0, 6, {1, 2}));
         })},
        {"a segment address of 3 bytes", edited([](Lines& l) {
             // A segment address record carries two bytes; this one has three, with length and
             // checksum to match.
             l.insert(l.begin(), ihex(0, 2, {0, 0, 0}));
         })},
        {"a linear address of 1 byte",
         edited([](Lines& l) { l.insert(l.begin(), ihex(0, 4, {0})); })},
        {"a segment start of 4 bytes", edited([](Lines& l) {
             // A start record gives a place to begin execution and no data, so a well-formed one
             // must leave the bytes read unchanged.
             l.insert(l.begin() + 1, ihex(0, 3, {0, 0, 1, 0}));
         })},
        {"a linear start of 4 bytes", edited([](Lines& l) {
             l.insert(l.end() - 1, ihex(0, 5, {0, 0, 1, 0}));
         })},
        {"a segment start of 2 bytes", edited([](Lines& l) {
             l.insert(l.begin() + 1, ihex(0, 3, {0, 0}));
         })},
        {"a linear start of 5 bytes", edited([](Lines& l) {
             l.insert(l.begin() + 1, ihex(0, 5, {0, 0, 0, 1, 0}));
         })},
        {"address records with an address field", edited([](Lines& l) {
             // The address field of such a record is normally 0. Here it is 0x0010 while the base
             // it sets is 0, so the data stays in place if the field is ignored.
             l.insert(l.begin(), ihex(0x0010, 4, {0, 0}));
         })},
        {"a segment address with an address field", edited([](Lines& l) {
             l.insert(l.begin() + 5, ihex(0x0001, 2, {0, 0}));
         })},
        {"start records with an address field", edited([](Lines& l) {
             l.insert(l.begin() + 1, ihex(0x1234, 3, {0, 0, 1, 0}));
         })},
        {"a linear start with an address field", edited([](Lines& l) {
             l.insert(l.end() - 1, ihex(0x8000, 5, {0, 0, 1, 0}));
         })},
        {"an end record with data", edited([](Lines& l) { l.back() = ihex(0, 1, {0x55}); })},
        {"an end record with an address", edited([](Lines& l) { l.back() = ihex(0x1234, 1, {}); })},
        {"no end record", edited([](Lines& l) { l.pop_back(); })},
        {"no end record and a record short", edited([](Lines& l) {
             // Takes off the end record and then the last data record, so the text breaks off at a
             // line end with addresses 0xFF0 to 0xFFF ungiven.
             l.pop_back();
             l.pop_back();
         })},
        {"data after the end record", edited([&](Lines& l) {
             // Addresses 0 and 1 already have their values by now, so going on past the end record
             // would weigh these two bytes against them.
             l.push_back(ihex(0, 0, {0x01, 0x02}));
         })},
        {"an end record first", edited([](Lines& l) { l.insert(l.begin(), ":00000001FF"); })},
        {"a record given twice", edited([](Lines& l) { l.insert(l.begin() + 9, l[3]); })},
        {"two values for one address", edited([&](Lines& l) {
             l.insert(l.begin() + 9,
                      ihex(3 * 16 + 2, 0, {static_cast<std::uint8_t>(image[50] ^ 1)}));
         })},
        {"a record left out", edited([](Lines& l) { l.erase(l.begin() + 17); })},
        {"more than the image", edited([](Lines& l) {
             // 0x1000 is the first address past the image. The linear base 0x0010 set next then
             // moves the last three bytes to 0x100000, leaving a gap in between.
             l.insert(l.end() - 1, ihex(0x1000, 0, {1, 2, 3}));
             l.insert(l.end() - 1, ihex(0x0000, 4, {0x00, 0x10}));
             l.insert(l.end() - 1, ihex(0x0000, 0, {4, 5, 6}));
         })},
        {"two values for one address past the image", edited([](Lines& l) {
             l.insert(l.end() - 1, ihex(0x1000, 0, {1, 2, 3}));
             // This overlaps the record before it at 0x1002 and agrees there, as both say 3. The
             // clash comes only with the next record, which gives 0x1001 a 7 where it had a 2.
             l.insert(l.end() - 1, ihex(0x1002, 0, {3, 4}));
             l.insert(l.end() - 1, ihex(0x1001, 0, {7}));
         })},
        {"two values for one address at the top of 4 GiB", edited([](Lines& l) {
             // The base becomes 0xFFFF0000, so the next two records reach 0xFFFFFFF3, given first
             // as 4 and then as 5.
             l.insert(l.end() - 1, ihex(0, 4, {0xFF, 0xFF}));
             l.insert(l.end() - 1, ihex(0xFFF0, 0, {1, 2, 3, 4}));
             l.insert(l.end() - 1, ihex(0xFFF3, 0, {5}));
         })},
        {"a segmented offset wrapping onto a byte given", edited([](Lines& l) {
             // A segment is counted in units of 16 bytes, so 0x1000 is the base 0x10000.
             l.insert(l.end() - 1, ihex(0, 2, {0x10, 0x00}));
             l.insert(l.end() - 1, ihex(0x0000, 0, {1, 2}));
             // The first byte goes to 0x1FFFF. The second has its offset wrap to 0 within the
             // segment and lands on 0x10000, which already holds 1 and not 2.
             l.insert(l.end() - 1, ihex(0xFFFF, 0, {9, 2}));
         })},
        {"a linear address past the image", edited([](Lines& l) {
             // The base moves the whole image up to 0x10000, so none of the first 4096 addresses
             // gets a value.
             l.insert(l.begin(), ihex(0, 4, {0x00, 0x01}));
         })},
        {"a segment address past the image", edited([](Lines& l) {
             // Segment 0x0100 is base 0x1000: the image starts right where the range that is read
             // ends.
             l.insert(l.begin(), ihex(0, 2, {0x01, 0x00}));
         })},
        {"a segment address back to 0", edited([](Lines& l) {
             // Done before the insert at the front, which would otherwise shift the place. The
             // first 100 records sit 16 bytes too high, so record 99 lands on 0x640, the address
             // record 100 then gives after the return to base 0. Addresses 0 to 15 are left
             // without a value.
             l.insert(l.begin() + 100, ihex(0, 2, {0x00, 0x00}));
             l.insert(l.begin(), ihex(0, 2, {0x00, 0x01}));
         })},
        {"offsets wrapping in segment 0", wrapped(ihex(0, 2, {0, 0}))},
        {"offsets running on in linear mode", wrapped(ihex(0, 4, {0, 0}))},
        {"offsets running on with no address record", wrapped(ihex(0, 0, {}))},
        {"linear addresses wrapping at 4 GiB", wrapped(ihex(0, 4, {0xFF, 0xFF}))},
        {"a segment of 1 MiB wrapping nowhere", wrapped(ihex(0, 2, {0xFF, 0xFF}))},
        {"an empty data record",
         edited([](Lines& l) { l.insert(l.begin() + 4, ihex(0x20, 0, {})); })},
        {"a line ending in a control character", edited([](Lines& l) { l[2] += "\x1A"; })},
        {"binary bytes on a line of their own",
         edited([](Lines& l) { l.insert(l.begin() + 2, std::string("\x01\x02\xFE", 3)); })},
        {"empty", ""},
    };
    return variants;
}

/// S-record variants of @p image; line 1 is the header, line 2 the first data record.
std::vector<Variant> sRecordVariants(const Image& image)
{
    // Here l[0] is the header, l[1] to l[256] are the data records and l.back() is the S9. Data
    // record r is therefore l[1 + r], on line r + 2 as long as nothing is inserted before it.
    const Lines base = linesOf(sRecordText(image, "chip"));
    const auto edited = [&](const std::function<void(Lines&)>& edit, const char* end = "\r\n") {
        Lines lines = base;
        edit(lines);
        return joined(lines, end);
    };
    const auto data = [&](std::size_t record) {
        // The address is two bytes, high one first: record 8 starts at 0x0080, record 255 at
        // 0x0FF0.
        std::vector<std::uint8_t> fields = {static_cast<std::uint8_t>(record * 16 >> 8),
                                            static_cast<std::uint8_t>(record * 16)};
        const auto bytes = slice(image, record * 16, 16);
        fields.insert(fields.end(), bytes.begin(), bytes.end());
        return fields;
    };
    const std::size_t records = image.size() / 16;
    // The number of data records, 256 for this image, split for the count records: high is 1 and
    // low is 0.
    const std::uint8_t high = static_cast<std::uint8_t>(records >> 8);
    const std::uint8_t low = static_cast<std::uint8_t>(records);
    return {
        {"as we write it", edited([](Lines&) {})},
        {"LF line ends", edited([](Lines&) {}, "\n")},
        {"lower-case digits", edited([](Lines& l) {
             for (std::string& line : l)
                 for (std::size_t i = 2; i < line.size(); ++i)
                     line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
         })},
        {"a lower-case mark", edited([](Lines& l) { l[5][0] = 's'; })},
        {"no header", edited([](Lines& l) { l.erase(l.begin()); })},
        {"two headers", edited([](Lines& l) { l.insert(l.begin() + 40, l[0]); })},
        {"a header of no address", edited([](Lines& l) { l[0] = srec('0', {}); })},
        {"a comment line first", edited([](Lines& l) { l.insert(l.begin(), "* read back"); })},
        {"a line that starts like a record",
         edited([](Lines& l) { l.insert(l.begin(), "Seq 4"); })},
        {"blank lines", edited([](Lines& l) {
             l.insert(l.begin() + 30, "");
             l.insert(l.begin() + 3, "\t");
         })},
        {"a blank before the mark", edited([](Lines& l) { l[1] = " " + l[1]; })},
        {"a blank after the record", edited([](Lines& l) { l[1] += " "; })},
        {"a bad digit in the first record", edited([](Lines& l) { l[1][12] = 'g'; })},
        {"a mark alone", edited([](Lines& l) { l.insert(l.begin() + 2, "S"); })},
        {"a type alone", edited([](Lines& l) { l.insert(l.begin() + 2, "S1"); })},
        {"a bad checksum", edited([&](Lines& l) { l[9] = srec('1', data(8), 1); })},
        {"a length too small", edited([](Lines& l) { l[3][3] = '2'; })},
        {"a digit missing", edited([](Lines& l) { l[3].pop_back(); })},
        {"an S4 record", edited([](Lines& l) {
             // S4 is not a type that carries data, and its checksum is right, so the type decides
             // the outcome.
             l.insert(l.begin() + 1, srec('4', {0, 0}));
         })},
        {"an S1 of 1 address byte",
         edited([](Lines& l) { l.insert(l.begin() + 1, srec('1', {0})); })},
        {"an S1 with no data", edited([](Lines& l) {
             l.insert(l.begin() + 1, srec('1', {0, 0}));
         })},
        {"the records as S2 and S3", edited([&](Lines& l) {
             for (std::size_t r = 0; r < records; ++r) {
                 std::vector<std::uint8_t> fields = data(r);
                 // One leading zero widens the two-byte address to the three of an S2; odd records
                 // get a second one for the four of an S3. Addresses and data stay the same, so
                 // the image should too.
                 fields.insert(fields.begin(), std::uint8_t{0});
                 if (r % 2)
                     fields.insert(fields.begin(), std::uint8_t{0});
                 l[1 + r] = srec(r % 2 ? '3' : '2', fields);
             }
         })},
        {"a count that matches", edited([&](Lines& l) {
             l.insert(l.end() - 1, srec('5', {high, low}));
         })},
        {"a count of 3 bytes", edited([&](Lines& l) {
             // An S6 carries a count of three bytes where an S5 has two.
             l.insert(l.end() - 1, srec('6', {0, high, low}));
         })},
        {"a count of 4 bytes", edited([&](Lines& l) {
             l.insert(l.end() - 1, srec('5', {0, 0, high, low}));
         })},
        {"a count one short", edited([&](Lines& l) {
             l.insert(l.end() - 1, srec('5', {high, static_cast<std::uint8_t>(low - 1)}));
         })},
        {"a count of 1 byte", edited([&](Lines& l) { l.insert(l.end() - 1, srec('5', {low})); })},
        {"a count halfway", edited([&](Lines& l) {
             // Ten data records, l[1] to l[10], come before this place, so the count is right for
             // what has been read so far though not for the file.
             l.insert(l.begin() + 11, srec('5', {0, 10}));
         })},
        {"a count with empty records", edited([&](Lines& l) {
             // The empty S1 makes 257 data records while the count still says 256, so the verdict
             // shows whether a record without data is counted.
             l.insert(l.begin() + 1, srec('1', {0, 0}));
             l.insert(l.end() - 1, srec('5', {high, low}));
         })},
        {"no end record", edited([](Lines& l) { l.pop_back(); })},
        {"an S9 with data", edited([](Lines& l) {
             l.back() = srec('9', {0, 0, 7});
         })},
        {"an S9 of 1 address byte", edited([](Lines& l) { l.back() = srec('9', {0}); })},
        {"an S8 end", edited([](Lines& l) {
             l.back() = srec('8', {0, 0, 0});
         })},
        {"an S7 of 3 address bytes", edited([](Lines& l) {
             // An S7 normally has a four-byte address, so this one is a byte short.
             l.back() = srec('7', {0, 0, 0});
         })},
        {"data after the end record", edited([&](Lines& l) {
             l.push_back(srec('1', {0x10, 0x00, 1, 2, 3}));
         })},
        {"the last record after the end record",
         edited([](Lines& l) { std::swap(l[l.size() - 1], l[l.size() - 2]); })},
        {"two end records", edited([](Lines& l) { l.push_back(l.back()); })},
        {"a record given twice", edited([](Lines& l) { l.insert(l.begin() + 9, l[3]); })},
        {"two values for one address", edited([&](Lines& l) {
             // 0x22 is byte 2 of data record 2, which stands at l[3]. One flipped bit makes the
             // second value differ whatever the image holds.
             l.insert(l.begin() + 9,
                      srec('1', {0x00, 0x22, static_cast<std::uint8_t>(image[0x22] ^ 4)}));
         })},
        {"a record left out", edited([](Lines& l) { l.erase(l.begin() + 17); })},
        {"more than the image", edited([](Lines& l) {
             l.insert(l.end() - 1, srec('2', {0x01, 0, 0, 9}));
         })},
        {"two values for one address past the image", edited([](Lines& l) {
             l.insert(l.end() - 1, srec('2', {0x01, 0, 0, 9, 8, 7}));
             l.insert(l.end() - 1, srec('1', {0x20, 0, 1}));
             // The S2 put 9, 8 and 7 at 0x10000 to 0x10002, and this S3 gives 0x10002 a 6. The S1
             // at 0x2000 in between keeps the two from being neighbours.
             l.insert(l.end() - 1, srec('3', {0, 0x01, 0, 2, 6}));
         })},
        {"the same values twice past the image", edited([](Lines& l) {
             l.insert(l.end() - 1, srec('2', {0x01, 0, 0, 9, 8, 7}));
             // Covers 0x10001 and 0x10002 again with the same 8 and 7, so there is an overlap but
             // no clash.
             l.insert(l.end() - 1, srec('3', {0, 0x01, 0, 1, 8, 7}));
         })},
        {"two values for the last address of 4 GiB", edited([](Lines& l) {
             l.insert(l.begin() + 1, srec('3', {0xFF, 0xFF, 0xFF, 0xFF, 1}));
             // Starts one address lower, so its second byte falls on 0xFFFFFFFF, the highest
             // 32-bit address, which the record near the top of the file set to 1.
             l.insert(l.end() - 1, srec('3', {0xFF, 0xFF, 0xFF, 0xFE, 0, 2}));
         })},
        {"S1 addresses running on past 64 KiB", edited([&](Lines& l) {
             std::vector<std::uint8_t> fields = {0xFF, 0xF8, 1, 2, 3, 4, 5, 6, 7, 8};
             const auto first = slice(image, 0, 8);
             fields.insert(fields.end(), first.begin(), first.end());
             l.insert(l.begin() + 2, srec('1', fields));
         })},
        {"S3 addresses wrapping at 4 GiB", edited([&](Lines& l) {
             std::vector<std::uint8_t> fields = {0xFF, 0xFF, 0xFF, 0xF8, 1, 2, 3, 4, 5, 6, 7, 8};
             const auto first = slice(image, 0, 8);
             fields.insert(fields.end(), first.begin(), first.end());
             // This record replaces the first data record: eight bytes fill 0xFFFFFFF8 to
             // 0xFFFFFFFF, and the image's first eight reach address 0 only if the address wraps
             // at 32 bits.
             l[1] = srec('3', fields);
             // Gives bytes 8 to 15 in a record of their own, since the record replaced had carried
             // them as well.
             std::vector<std::uint8_t> rest = {0x00, 0x08};
             const auto second = slice(image, 8, 8);
             rest.insert(rest.end(), second.begin(), second.end());
             l.insert(l.begin() + 2, srec('1', rest));
         })},
    };
}

struct SrecCatReading {
    // srec_cat's exit status for the first read of the file, with 0 for a file it accepts.
    int status = 0;
    std::string messages;
    /// Bytes 0 to 4095 as srec_cat reads them, and whether it gives every one.
    std::string bytes;
    bool complete = false;
};

// Runs the command through the shell and returns its exit status, or -1 if it could not be started
// or did not exit normally. Callers put paths in single quotes, so a path must not contain one.
int run(const std::string& command, std::string* output = nullptr)
{
    // Error messages go into the same stream as the output, because it is they that
    // srecCatErrorLine searches.
    const std::string captured = output ? " 2>&1" : " >/dev/null 2>&1";
    FILE* pipe = ::popen((command + captured).c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    std::size_t count;
    // The pipe is read to its end before pclose, so a command with much to say is not left blocked
    // on a full pipe.
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (output)
            output->append(buffer, count);
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SrecCatReading srecCatReads(const std::string& path, const char* form)
{
    SrecCatReading reading;
    // Read once and written again in records of its own, since its crop filter
    // cannot take a record that runs past 4 GiB.
    const std::string again = path + ".s37";
    reading.status =
        run("srec_cat '" + path + "' " + form + " -o '" + again + "' -Motorola -Address_Length=4",
            &reading.messages);
    // A refused file leaves bytes empty and complete false; readBoth then goes by the messages.
    if (reading.status != 0)
        return reading;
    // Filled two ways: the bytes that differ are the ones the file does not give.
    const std::string in = "srec_cat '" + again + "' -Motorola -crop 0 0x1000 ";
    // The crop keeps addresses 0 to 0xFFF and the fill closes the holes in them, so data elsewhere
    // in the file doesn't show up in the comparison.
    run(in + "-fill 0x00 0 0x1000 -o '" + path + ".0' -Binary");
    run(in + "-fill 0xFF 0 0x1000 -o '" + path + ".1' -Binary");
    reading.bytes = test::readBytes(path + ".0");
    // A hole reads 00 in one file and FF in the other. If address 0x110 is not given, the two
    // differ there, so equal files mean that no address was filled in.
    reading.complete = reading.bytes == test::readBytes(path + ".1");
    return reading;
}

/// The line srec_cat names in its error, 0 for an error that is no line's.
std::uint64_t srecCatErrorLine(std::string messages)
{
    // srec_cat folds long messages onto indented lines.
    messages = std::regex_replace(messages, std::regex("\n +"), " ");
    std::smatch match;
    // Looks for a number between colons followed by a message, so text such as "v3.hex: 10: ..."
    // gives 10. The lookahead passes over warnings, which carry line numbers too.
    static const std::regex error(R"(: (\d+): (?!warning)([^\n]*))");
    // Each search resumes after the last match. The iterators point into messages, which must stay
    // unchanged while the loop runs.
    for (auto it = messages.cbegin(); std::regex_search(it, messages.cend(), match, error);
         it = match.suffix().first) {
        if (match[2].str().find("contains no data") == std::string::npos)
            return std::stoull(match[1].str());
    }
    return 0;
}

// Runs each variant through srec_cat and through readDumpFile and compares the two. The tests of
// this class are skipped where srec_cat cannot be run.
class DumpVariants : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asking for the version is a cheap way to learn whether the program is there: the shell
        // returns a status other than 0 for a command it can't find.
        if (run("srec_cat -VERSion") != 0)
            GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed";
    }

    void readBoth(const std::vector<Variant>& variants, const char* extension, const char* form)
    {
        int index = 0;
        for (const Variant& variant : variants) {
            SCOPED_TRACE(variant.name);
            // Files are numbered rather than named after their variant, since those names hold
            // spaces. The extension tells readDumpFile the form, as the form option tells
            // srec_cat.
            const std::string path = (dir / ("v" + std::to_string(index++) + extension)).string();
            test::writeBytes(path, variant.text);
            const SrecCatReading reference = srecCatReads(path, form);
            const DumpResult ours = readDumpFile(path);
            // srec_cat accepts a file with holes, but a dump must give all 4096 bytes, so its
            // verdict counts as a yes only when the reading is complete. Being an assert, a
            // disagreement here ends the loop and the variants after it are not read.
            ASSERT_EQ(ours.dump.has_value(), reference.status == 0 && reference.complete)
                << "srec_cat: " << reference.messages << "ours: " << ours.errorLine << ": "
                << ours.error;
            if (ours.dump) {
                EXPECT_EQ(std::string(ours.dump->bytes.begin(), ours.dump->bytes.end()),
                          reference.bytes);
            } else if (reference.status != 0) {
                EXPECT_EQ(ours.errorLine, srecCatErrorLine(reference.messages))
                    << "srec_cat: " << reference.messages << "ours: " << ours.error;
            }
        }
    }

    test::TempDir dir;
};

TEST_F(DumpVariants, IntelHexReadAsSrecCatReadsIt)
{
    readBoth(intelHexVariants(test::randomImage(21)), ".hex", "-Intel");
}

TEST_F(DumpVariants, SRecordsReadAsSrecCatReadsThem)
{
    readBoth(sRecordVariants(test::randomImage(22)), ".s19", "-Motorola");
}

/// @p text with a few random slips of the kind hand edits and bad transfers
/// make: characters changed, lost or added, lines lost, doubled or moved, and
/// lines of comment or addressing put in.
std::string damaged(const std::string& text, std::mt19937& random)
{
    Lines lines = linesOf(text);
    // Holds digits in both cases, a G that is no digit, both record marks, blanks and a comment
    // sign, so that a changed character may be harmless, break a record or make or unmake one.
    const std::string alphabet = "0123456789ABCDEFabcdefG:S #\t";
    // The records among these have right checksums, so they act on what is read: bases of 0,
    // 0xFFF00 and 0x10000, an early end record, a count of 256 or a second header. A record of the
    // other form can turn up as well.
    const std::vector<std::string> extraLines = {"",
                                                 "; note",
                                                 " ",
                                                 ihex(0, 2, {0, 0}),
                                                 ihex(0, 2, {0xFF, 0xF0}),
                                                 ihex(0, 4, {0, 0}),
                                                 ihex(0, 4, {0, 1}),
                                                 ihex(0, 5, {0, 0, 0, 0}),
                                                 ":00000001FF",
                                                 srec('5', {0x01, 0x00}),
                                                 srec('9', {0, 0}),
                                                 srec('0', {'x'})};
    // Gives an index from 0 to size - 1. A size of 0 would wrap around, so callers test for
    // emptiness or add 1 first.
    const auto pick = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    const int slips = 1 + static_cast<int>(pick(3));
    // Lines can be removed along the way, so emptiness is tested again before each slip.
    for (int i = 0; i < slips && !lines.empty(); ++i) {
        // A reference into the vector: it must not be used once a case has inserted or erased
        // lines.
        std::string& line = lines[pick(lines.size())];
        switch (pick(7)) {
        case 0:
            if (!line.empty())
                line[pick(line.size())] = alphabet[pick(alphabet.size())];
            break;
        case 1:
            if (!line.empty())
                line.erase(pick(line.size()), 1);
            break;
        case 2:
            // The + 1 lets the character go in at the end as well, and makes this work on an empty
            // line.
            line.insert(pick(line.size() + 1), 1, alphabet[pick(alphabet.size())]);
            break;
        case 3:
            lines.erase(lines.begin() + static_cast<long>(pick(lines.size())));
            break;
        case 4: {
            // Copied out first, since the insert moves the elements that line refers into.
            const std::string copy = line;
            lines.insert(lines.begin() + static_cast<long>(pick(lines.size() + 1)), copy);
            break;
        }
        case 5:
            // Both picks may fall on the same line, in which case this slip changes nothing.
            std::swap(line, lines[pick(lines.size())]);
            break;
        default:
            lines.insert(lines.begin() + static_cast<long>(pick(lines.size() + 1)),
                         extraLines[pick(extraLines.size())]);
            break;
        }
    }
    // The line end is drawn once for the whole file, so a file doesn't mix the two.
    return joined(lines, pick(2) ? "\r\n" : "\n");
}

TEST_F(DumpVariants, DamagedFilesReadAsSrecCatReadsThem)
{
    // A fixed seed makes the damage repeatable, so a failing variant can be met again. Both forms
    // draw from this one generator in turn, and a change in the number of draws alters the files
    // that come after it.
    std::mt19937 random(2024);
    const Image image = test::randomImage(23);
    const std::string hex = intelHexText(image);
    const std::string srec = sRecordText(image, "chip");
    std::vector<Variant> hexVariants, srecVariants;
    for (int i = 0; i < 150; ++i) {
        // The number in the name is also the one readBoth puts in the file name, as it counts from
        // 0 for each call.
        hexVariants.push_back({"damaged Intel HEX " + std::to_string(i), damaged(hex, random)});
        srecVariants.push_back({"damaged S-records " + std::to_string(i), damaged(srec, random)});
    }
    readBoth(hexVariants, ".hex", "-Intel");
    readBoth(srecVariants, ".s19", "-Motorola");
}

TEST_F(DumpVariants, WhatSrecCatWritesInAnyStyleReadsAsTheImage)
{
    const Image image = test::randomImage(24);
    const std::string bin = (dir / "chip.bin").string();
    test::writeBytes(bin, std::string(image.begin(), image.end()));
    const struct {
        // How srec_cat is to write the file; form below is the shorter option with which it reads
        // the file back.
        const char* options;
        const char* extension;
        const char* form;
        const char* past; // where data past the image ends: 16-bit addresses end at 64 KiB
    } forms[] = {
        {"-Intel", ".hex", "-Intel", "0x30000"},
        {"-Intel -Address_Length=2", ".ihx", "-Intel", "0x10000"},
        {"-Intel -Address_Length=3", ".mcs", "-Intel", "0x30000"},
        {"-Intel -Address_Length=4", ".ihex", "-Intel", "0x30000"},
        {"-Motorola", ".s19", "-Motorola", "0x30000"},
        {"-Motorola -Address_Length=3", ".s28", "-Motorola", "0x30000"},
        {"-Motorola -Address_Length=4", ".s37", "-Motorola", "0x30000"},
    };
    const char* const ends[] = {"crlf", "nl", "cr"};
    const char* const blocks[] = {"1", "7", "32", "250"};
    // Beyond the image: nothing, a start address, no header nor count, or more
    // data up to past 64 KiB.
    const struct {
        const char* input;
        const char* output;
    } extras[] = {{"", ""},
                  {"", "-Execution_Start_Address=0x1234"},
                  {"", "-Data_Only"},
                  {"-fill 0xA5 0x1000 ", ""}};
    // Numbers the files across all three loops, 7 * 3 * 4 = 84 in all, and picks the block size as
    // well.
    int index = 0;
    for (const auto& form : forms) {
        for (const char* end : ends) {
            for (const auto& extra : extras) {
                // There are four sizes and four extras, so the two go in step: the plain files get
                // blocks of 1 byte and those with the fill get 250.
                const char* const block = blocks[index % 4];
                const std::string path =
                    (dir / ("w" + std::to_string(index++) + form.extension)).string();
                // The fill starts at 0x1000, right after the image, and runs up to the address in
                // past. An empty input means no data beyond the image, which the check on larger()
                // relies on.
                const std::string input =
                    *extra.input != '\0' ? std::string(extra.input) + form.past : "";
                const std::string written = std::string(form.options) +
                                            " -Line_Termination=" + end +
                                            " -Output_Block_Size=" + block + " " + extra.output;
                SCOPED_TRACE(input + " " + written);
                ASSERT_EQ(run("srec_cat '" + bin + "' -Binary " + input + " -o '" + path + "' " +
                              written),
                          0);
                const DumpResult ours = readDumpFile(path);
                ASSERT_TRUE(ours.dump) << ours.errorLine << ": " << ours.error;
                EXPECT_EQ(ours.dump->bytes, image);
                EXPECT_EQ(ours.dump->larger(), !input.empty());
                const bool endNoted =
                    std::any_of(ours.notes.begin(), ours.notes.end(), [](const DumpNote& note) {
                        return note.text.starts_with("pas d'enregistrement de fin");
                    });
                // srec_cat ends S-records with S7 to S9 only for a start address.
                const bool ended = std::regex_search(test::readBytes(path),
                                                     std::regex("(^|[\r\n])(:00[0-9A-F]{4}01|S[789])"));
                // Checked both ways: the note must be there when the file has no end record and
                // absent when it has one.
                EXPECT_EQ(endNoted, !ended);
                // Without its extension the file is told by its content alone.
                const std::string bare = path.substr(0, path.rfind('.'));
                std::filesystem::rename(path, bare);
                const DumpResult sniffed = readDumpFile(bare);
                ASSERT_TRUE(sniffed.dump) << sniffed.errorLine << ": " << sniffed.error;
                EXPECT_EQ(sniffed.dump->format, ours.dump->format);
                EXPECT_EQ(sniffed.dump->bytes, image);
                // The name is put back because srecCatReads is given the original path below.
                std::filesystem::rename(bare, path);
                if (std::string(end) != "cr") { // CR alone srec_cat does not read back
                    const SrecCatReading reference = srecCatReads(path, form.form);
                    EXPECT_TRUE(reference.complete) << reference.messages;
                    EXPECT_EQ(std::string(image.begin(), image.end()), reference.bytes);
                }
            }
        }
    }
}

} // namespace
} // namespace vellaro
