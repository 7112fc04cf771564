// SPDX-License-Identifier: MIT
#include "VcdWriter.h"

#include "ImageBuilder.h"

#include <array>
#include <cctype>
#include <limits>
#include <numeric>
#include <span>

namespace vellaro {

namespace {

// Bits of a step's byte, and so wires in a page's scope. The names are indexed by bit number, and
// page * kBits + bit numbers a wire across the dump, so its declaration and its values get the
// same code.
constexpr int kBits = 8;
const char* const kWireNames[kBits] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "hold"};

struct Unit {
    std::string_view name;
    std::uint64_t femtoseconds;
};
// Ordered from coarsest to finest: timescaleOf() takes the first unit that divides, and
// isStepTimeInRange() picks seconds and picoseconds by index.
constexpr std::array<Unit, 6> kUnits = {{{"s", 1'000'000'000'000'000},
                                         {"ms", 1'000'000'000'000},
                                         {"us", 1'000'000'000},
                                         {"ns", 1'000'000},
                                         {"ps", 1'000},
                                         {"fs", 1}}};

// Units a duration may be written in, beyond those a dump can count in.
constexpr std::array<Unit, 2> kLongUnits = {
    {{"h", 3'600'000'000'000'000'000}, {"min", 60'000'000'000'000'000}}};

// The end of the last step, in the dump's timescale, must fit its 64-bit time count.
constexpr std::uint64_t kMostTicksPerStep = std::numeric_limits<std::uint64_t>::max() / kSteps;

// The whole of the text must match a name, in lower case, so an empty unit or anything left after
// it gives std::nullopt.
std::optional<std::uint64_t> unitFemtoseconds(std::string_view unit)
{
    if (unit == "\xC2\xB5s" || unit == "\xCE\xBCs") // micro sign, Greek mu
        unit = "us";
    for (const auto& units : {std::span<const Unit>(kUnits), std::span<const Unit>(kLongUnits)})
        for (const Unit& known : units)
            if (unit == known.name)
                return known.femtoseconds;
    return std::nullopt;
}

/// The coarsest timescale that counts @p femtoseconds in whole ticks.
const Unit& timescaleOf(std::uint64_t femtoseconds)
{
    for (const Unit& unit : kUnits)
        if (femtoseconds % unit.femtoseconds == 0)
            return unit;
    // Not reached, since fs divides every count; it gives each path a return.
    return kUnits.back();
}

bool bitAt(const Image& dataprog, int page, int step, int bit)
{
    return (dataprog[static_cast<std::size_t>(cible(page, step))] >> bit) & 1;
}

} // namespace

// For "2.5 ms", digits is 25 and the divisor 10; reduced to 5 over 2, they give 5 times
// 500'000'000'000 fs.
std::optional<std::uint64_t> parseDuration(std::string_view text)
{
    std::size_t i = 0;
    // Whole and fractional digits, kept as one integer and a count of decimals.
    std::uint64_t digits = 0;
    int decimals = 0;
    bool seenDigit = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A second point falls through to the digit test and ends the number, so "1.2.3ns" is
        // refused for its unit ".3ns".
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        // Leaves room for a digit of 9, so the next step cannot wrap.
        if (digits > (std::numeric_limits<std::uint64_t>::max() - 9) / 10)
            return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        seenDigit = true;
        decimals += seenPoint ? 1 : 0;
    }
    if (!seenDigit)
        return std::nullopt;
    // Spaces are allowed only here: a leading one leaves no digit seen, and a trailing one stays
    // in the unit's name.
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::optional<std::uint64_t> unit = unitFemtoseconds(text.substr(i));
    if (!unit)
        return std::nullopt;
    std::uint64_t divisor = 1;
    for (int d = 0; d < decimals; ++d) {
        // 10 to the 19th still fits in 64 bits, so a twentieth decimal is refused, even a zero.
        if (divisor > std::numeric_limits<std::uint64_t>::max() / 10)
            return std::nullopt;
        divisor *= 10;
    }
    // digits * unit / divisor, exactly: with the fraction reduced, the divisor
    // must divide the unit for a whole number of femtoseconds.
    if (digits == 0)
        return std::nullopt;
    // Without the reduction "2.0fs" would fail the test below, as 10 does not divide 1; reduced,
    // it is 2 over 1. "0.5fs" stays 1 over 2 and is refused.
    const std::uint64_t common = std::gcd(digits, divisor);
    digits /= common;
    divisor /= common;
    if (*unit % divisor != 0)
        return std::nullopt;
    const std::uint64_t perDigit = *unit / divisor;
    if (digits > std::numeric_limits<std::uint64_t>::max() / perDigit)
        return std::nullopt;
    return digits * perDigit;
}

bool isStepTimeInRange(std::uint64_t femtoseconds)
{
    // 1.8e19 fs, just under the 64-bit limit of about 1.84e19; six hours would not fit.
    constexpr std::uint64_t kLongest = 5 * kLongUnits[0].femtoseconds; // 5 h
    // Past 72 s, steps counted in femtoseconds would overflow the dump's time.
    constexpr std::uint64_t kLongestInFemtoseconds = 72 * kUnits[0].femtoseconds;
    static_assert(kLongestInFemtoseconds <= kMostTicksPerStep);
    return femtoseconds >= 1 && femtoseconds <= kLongest &&
           (femtoseconds <= kLongestInFemtoseconds || femtoseconds % kUnits[4].femtoseconds == 0);
}

std::optional<StepTime> parseStepTime(std::string_view text)
{
    const std::optional<std::uint64_t> femtoseconds = parseDuration(text);
    if (!femtoseconds || !isStepTimeInRange(*femtoseconds))
        return std::nullopt;
    return StepTime{*femtoseconds};
}

// Base 94 with the lowest digit first: 0 gives "!", 93 gives "~", and 94 gives "!" followed by the
// next character, the double quote. The index must not be negative.
std::string vcdCode(int index)
{
    std::string code;
    do {
        code += static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index > 0);
    return code;
}

// Expects a step time that passes isStepTimeInRange(), since the tick products below are not
// checked for overflow.
std::string imageVcd(const Image& dataprog, StepTime stepTime)
{
    const Unit* const timescale = &timescaleOf(stepTime.femtoseconds);
    // Exact, because the timescale divides the step time: 2.5 us is not a whole number of us, so
    // it counts as 2500 ticks of 1 ns.
    const std::uint64_t stepTicks = stepTime.femtoseconds / timescale->femtoseconds;

    std::string out;
    out.reserve(64 * 1024);
    out += "$version Vellaro $end\n$timescale 1 ";
    out += timescale->name;
    out += " $end\n";
    for (int page = 0; page < kPages; ++page) {
        out += "$scope module page" + std::to_string(page) + " $end\n";
        for (int bit = 0; bit < kBits; ++bit)
            out +=
                "$var wire 1 " + vcdCode(page * kBits + bit) + ' ' + kWireNames[bit] + " $end\n";
        out += "$upscope $end\n";
    }
    // Step 0 writes every wire, changed or not, because each later step is written only as its
    // difference from the one before.
    out += "$enddefinitions $end\n#0\n$dumpvars\n";
    const auto appendValue = [&](int page, int bit, bool value) {
        out += value ? '1' : '0';
        out += vcdCode(page * kBits + bit);
        out += '\n';
    };
    for (int page = 0; page < kPages; ++page)
        for (int bit = 0; bit < kBits; ++bit)
            appendValue(page, bit, bitAt(dataprog, page, 0, bit));
    out += "$end\n";
    for (int step = 1; step < kSteps; ++step) {
        // The time mark waits for the step's first change, so a step that changes nothing leaves
        // no mark and one with several changes has a single one.
        bool stamped = false;
        for (int page = 0; page < kPages; ++page)
            for (int bit = 0; bit < kBits; ++bit) {
                const bool value = bitAt(dataprog, page, step, bit);
                if (value == bitAt(dataprog, page, step - 1, bit))
                    continue;
                if (!stamped) {
                    out +=
                        '#' + std::to_string(static_cast<std::uint64_t>(step) * stepTicks) + '\n';
                    stamped = true;
                }
                appendValue(page, bit, value);
            }
    }
    // The end of the last step, so that viewers show it for its whole time.
    out += '#' + std::to_string(static_cast<std::uint64_t>(kSteps) * stepTicks) + '\n';
    return out;
}

} // namespace vellaro
