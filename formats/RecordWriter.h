// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What the two text forms share on writing: a record is a start, then bytes
/// as hex digit pairs closed by a checksum of them, then CR LF.

#include "RecordChecksum.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vellaro {

/// Appends to @p out @p start, the bytes of @p head then the @p count bytes
/// of @p data as upper-case hex digit pairs, their checksum, and CR LF.
void appendRecord(std::string& out, std::string_view start,
                  std::initializer_list<std::uint8_t> head, const std::uint8_t* data,
                  std::size_t count, Checksum checksum);

} // namespace vellaro
