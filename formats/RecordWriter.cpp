// SPDX-License-Identifier: MIT
#include "RecordWriter.h"

namespace vellaro {

void appendRecord(std::string& out, std::string_view start,
                  std::initializer_list<std::uint8_t> head, const std::uint8_t* data,
                  std::size_t count, Checksum checksum)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    unsigned sum = 0;
    const auto put = [&](std::uint8_t byte) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
        sum += byte;
    };
    out += start;
    for (std::uint8_t byte : head)
        put(byte);
    for (std::size_t i = 0; i < count; ++i)
        put(data[i]);
    put(static_cast<std::uint8_t>(checksum == Checksum::TwosComplement ? 0x100 - (sum & 0xFF)
                                                                       : ~sum));
    out += "\r\n";
}

} // namespace vellaro
