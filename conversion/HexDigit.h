// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The one reading of a hexadecimal digit, in either case, for every text
/// form that spells bytes as digits.

namespace vellaro {

/// The value of @p c as a hexadecimal digit (0 to 15), -1 when it is none.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr bool isHexDigit(char c)
{
    return hexDigitValue(c) >= 0;
}

} // namespace vellaro
