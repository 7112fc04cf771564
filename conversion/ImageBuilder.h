// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The address permutation, the byte rule and the image build.

#include "StepTable.h"

namespace vellaro {

class DebugTrace;

/// Image address of the cell (page, step). Only the low 4 bits of @p page and
/// the low 8 bits of @p step are used; the result is in 0..4095.
constexpr int cible(int page, int step) noexcept
{
    const auto bit = [](int value, int index) { return (value >> index) & 1; };
    return bit(step, 2) << 0 | bit(step, 1) << 1 | bit(step, 0) << 2 | bit(step, 6) << 3 |
           bit(step, 5) << 4 | bit(step, 7) << 5 | bit(step, 4) << 6 | bit(step, 3) << 7 |
           bit(page, 3) << 8 | bit(page, 2) << 9 | bit(page, 0) << 10 | bit(page, 1) << 11;
}

/// Image byte of `data[page][step]`: seven signal bits, or for a hold marker the
/// raw cell of the step before with bit 7 set. A hold at step 0 has no step
/// before it in its page; that step counts as 0, so the byte is 128.
constexpr std::uint8_t EncodeStep(const StepTable& data, int page, int step) noexcept
{
    const std::uint8_t v = data[page][step];
    if (v != kHoldMarker)
        return static_cast<std::uint8_t>(v & 0x7F);
    const std::uint8_t before = step > 0 ? data[page][step - 1] : 0;
    return static_cast<std::uint8_t>(before | 0x80);
}

/// Fills @p dataprog from @p data page by page, step by step, writing the page
/// and image-byte records to @p trace.
void buildImage(const StepTable& data, Image& dataprog, DebugTrace& trace);

} // namespace vellaro
