// SPDX-License-Identifier: MIT
#include "RecordWriter.h"

#include <vector>

namespace vellaro {

// Builds one text record by collecting its bytes, adding their checksum as a last byte, and only
// then writing them out as hex digits.
void appendRecord(std::string& out, std::string_view start,
                  std::initializer_list<std::uint8_t> head, const std::uint8_t* data,
                  std::size_t count, Checksum checksum)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<std::uint8_t> bytes(head);
    // A null data is fine when count is 0: the range is empty.
    bytes.insert(bytes.end(), data, data + count);
    bytes.push_back(recordChecksum(bytes.data(), bytes.size(), checksum));
    out += start;
    for (const std::uint8_t byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    out += "\r\n";
}

} // namespace vellaro
