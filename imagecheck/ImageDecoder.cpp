// SPDX-License-Identifier: MIT
#include "ImageDecoder.h"

#include "ImageBuilder.h"
#include "SheetText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace vellaro {
namespace {

constexpr std::uint8_t kHoldBit = 0x80;

// A number v of 128 to 254 writes the byte v - 128 and gives a hold after it
// the byte v, exactly as the number v - 128 does: it is never nearer. So the
// states of a step are the numbers 0 to 127 and the hold.
constexpr int kNumbers = 128;
constexpr int kHoldState = kNumbers;
constexpr int kStates = kNumbers + 1;

/// Costs compared as (bits, cells) in one integer: a page has at most 256
/// differing cells, and at most 2048 bits, so a cost shifted by 8 still fits.
using Cost = std::int32_t;
constexpr Cost kBitWeight = 512;

// By the bits that differ (a table: without a popcount instruction the
// library's call would cost most of the pass).
constexpr std::array<Cost, 256> kDifferenceCost = [] {
    std::array<Cost, 256> costs{};
    for (unsigned difference = 0; difference < 256; ++difference) {
        const int bits = std::popcount(difference);
        costs[difference] = bits * kBitWeight + (bits > 0 ? 1 : 0);
    }
    return costs;
}();

Cost byteCost(unsigned written, unsigned wanted)
{
    return kDifferenceCost[(written ^ wanted) & 0xFF];
}

/// The raw cell of a state, and the byte a hold after it writes.
int rawOf(int state)
{
    return state == kHoldState ? kHoldMarker : state;
}

unsigned holdAfter(int state)
{
    return static_cast<unsigned>(rawOf(state)) | kHoldBit;
}

} // namespace

PageDecoding nearestPage(std::span<const std::uint8_t> bytes)
{
    PageDecoding decoding;
    const std::size_t steps = bytes.size();
    if (steps == 0)
        return decoding;
    // best[s]: the least cost of the steps so far ending in state s. A number
    // follows any state (take the cheapest); a hold's byte depends on the state
    // before it. For each step, those two states before are kept.
    std::array<Cost, kStates> best{};
    std::vector<std::uint8_t> beforeNumber(steps), beforeHold(steps);
    for (std::size_t step = 0; step < steps; ++step) {
        const unsigned wanted = bytes[step];
        Cost numberBase = 0;
        Cost holdCost = byteCost(kHoldBit, wanted); // nothing before step 0: it counts as 0
        if (step > 0) {
            // Each candidate's cost with its state in the low byte, so that one
            // minimum gives both (and the lowest state among equals).
            Cost cheapest = best[kHoldState] << 8 | kHoldState;
            Cost cheapestHold =
                (best[kHoldState] + byteCost(holdAfter(kHoldState), wanted)) << 8 | kHoldState;
            for (int before = 0; before < kNumbers; ++before) {
                const Cost cost = best[before];
                cheapest = std::min(cheapest, cost << 8 | before);
                cheapestHold = std::min(
                    cheapestHold,
                    (cost + kDifferenceCost[(static_cast<unsigned>(before) | kHoldBit) ^ wanted])
                            << 8 |
                        before);
            }
            numberBase = cheapest >> 8;
            holdCost = cheapestHold >> 8;
            beforeNumber[step] = static_cast<std::uint8_t>(cheapest & 0xFF);
            beforeHold[step] = static_cast<std::uint8_t>(cheapestHold & 0xFF);
        }
        for (int number = 0; number < kNumbers; ++number)
            best[number] = numberBase + byteCost(static_cast<unsigned>(number), wanted);
        best[kHoldState] = holdCost;
    }
    int state = 0;
    for (int candidate = 1; candidate < kStates; ++candidate) {
        if (best[candidate] < best[state])
            state = candidate;
    }
    decoding.cells.resize(steps);
    for (std::size_t step = steps; step-- > 0;) {
        decoding.cells[step] = static_cast<std::uint8_t>(rawOf(state));
        if (step > 0)
            state = state == kHoldState ? beforeHold[step] : beforeNumber[step];
    }
    unsigned before = 0;
    for (std::size_t step = 0; step < steps; ++step) {
        const unsigned cell = decoding.cells[step];
        const unsigned written = cell == kHoldMarker ? (before | kHoldBit) : cell;
        const int bits = std::popcount(written ^ bytes[step]);
        decoding.differingBits += bits;
        decoding.differingCells += bits > 0 ? 1 : 0;
        before = cell;
    }
    return decoding;
}

DecodedSheet decodeImage(const Image& dataprog)
{
    DecodedSheet sheet;
    StepTable data{};
    for (int page = 0; page < kPages; ++page) {
        std::array<std::uint8_t, kSteps> bytes{};
        for (int step = 0; step < kSteps; ++step)
            bytes[step] = dataprog[static_cast<std::size_t>(cible(page, step))];
        const PageDecoding decoding = nearestPage(bytes);
        sheet.differingBits += decoding.differingBits;
        sheet.differingCells += decoding.differingCells;
        for (int step = 0; step < kSteps; ++step) {
            data[page][step] = decoding.cells[step];
            const std::uint8_t written = EncodeStep(data, page, step);
            if (written != bytes[step])
                sheet.unproducible.push_back({page, step, cible(page, step), bytes[step], written});
        }
    }
    sheet.text = sheetText(defaultSheetHeader(), data);
    sheet.cells = data;
    return sheet;
}

} // namespace vellaro
