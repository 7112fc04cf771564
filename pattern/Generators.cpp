// SPDX-License-Identifier: MIT
#include "Generators.h"

#include <algorithm>
#include <bit>

namespace vellaro {
namespace {

unsigned lineBit(int line)
{
    return 1u << line;
}

unsigned busMask(int firstLine, int lastLine)
{
    return ((1u << (lastLine - firstLine + 1)) - 1u) << firstLine;
}

/// Appends steps to a waveform, one level per driven line.
class WaveBuilder {
public:
    explicit WaveBuilder(unsigned mask) { m_wave.mask = mask; }

    /// @p count steps with each line of @p high high and every other driven line low.
    void hold(unsigned high, int count)
    {
        m_wave.levels.insert(m_wave.levels.end(), static_cast<std::size_t>(std::max(0, count)),
                             static_cast<std::uint8_t>(high & m_wave.mask));
    }
    Waveform take() { return std::move(m_wave); }

private:
    Waveform m_wave;
};

/// The bits of @p value, @p count of them, in the order they are sent.
std::vector<bool> bitsOf(unsigned value, int count, bool lsbFirst)
{
    std::vector<bool> bits;
    for (int i = 0; i < count; ++i)
        bits.push_back((value >> (lsbFirst ? i : count - 1 - i)) & 1u);
    return bits;
}

} // namespace

int stepsMissing(int firstStep, int length)
{
    return std::max(0, firstStep + length - kSteps);
}

int prbsTap(int order)
{
    for (const PrbsPolynomial& polynomial : kPrbsPolynomials)
        if (polynomial.order == order)
            return polynomial.tap;
    return 0;
}

Waveform uartWaveform(const UartSettings& s)
{
    const unsigned line = lineBit(s.line);
    WaveBuilder wave(line);
    const auto bit = [&](bool level) { wave.hold(level ? line : 0u, s.stepsPerBit); };
    bit(true); // idle, so the first start bit is an edge
    for (const std::uint8_t byte : s.bytes) {
        bit(false);
        const unsigned data = byte & ((1u << s.dataBits) - 1u);
        for (const bool level : bitsOf(data, s.dataBits, true))
            bit(level);
        const bool odd = std::popcount(data) % 2 == 1;
        if (s.parity == Parity::Even)
            bit(odd);
        else if (s.parity == Parity::Odd)
            bit(!odd);
        for (int stop = 0; stop < s.stopBits; ++stop)
            bit(true);
    }
    bit(true);
    return wave.take();
}

Waveform spiWaveform(const SpiSettings& s)
{
    const unsigned sclk = lineBit(s.sclk);
    const unsigned mosi = lineBit(s.mosi);
    const unsigned cs = lineBit(s.cs);
    const bool idleHigh = (s.mode & 2) != 0;
    const bool trailingSample = (s.mode & 1) != 0;
    const unsigned idleClock = idleHigh ? sclk : 0u;
    const unsigned activeClock = idleHigh ? 0u : sclk;
    // The first half of a bit ends in the leading edge when data is sampled on
    // it; when it is sampled on the trailing edge, the leading edge opens the bit.
    const int firstHalf = s.stepsPerBit / 2;
    const int secondHalf = s.stepsPerBit - firstHalf;
    WaveBuilder wave(sclk | mosi | cs);
    wave.hold(cs | idleClock, s.stepsPerBit);
    for (const std::uint8_t byte : s.bytes) {
        for (const bool level : bitsOf(byte, 8, s.lsbFirst)) {
            const unsigned data = level ? mosi : 0u;
            wave.hold(data | (trailingSample ? activeClock : idleClock), firstHalf);
            wave.hold(data | (trailingSample ? idleClock : activeClock), secondHalf);
        }
    }
    wave.hold(cs | idleClock, s.stepsPerBit);
    return wave.take();
}

Waveform i2cWaveform(const I2cSettings& s)
{
    const unsigned scl = lineBit(s.scl);
    const unsigned sda = lineBit(s.sda);
    const int n = s.stepsPerBit;
    // A bit: the clock low for its first half, high for the second; the data
    // changes halfway through the low half, never while the clock is high.
    const int clockRise = n / 2;
    const int dataChange = clockRise / 2;
    WaveBuilder wave(scl | sda);
    bool data = true;
    const auto bit = [&](bool level) {
        wave.hold(data ? sda : 0u, dataChange);
        wave.hold(level ? sda : 0u, clockRise - dataChange);
        wave.hold((level ? sda : 0u) | scl, n - clockRise);
        data = level;
    };
    const auto byte = [&](unsigned value) {
        for (const bool level : bitsOf(value, 8, false))
            bit(level);
        bit(false); // acknowledged
    };
    wave.hold(scl | sda, n); // idle
    // Start: the data falls while the clock is high, then the clock falls.
    wave.hold(scl | sda, n / 2);
    wave.hold(scl, n * 3 / 4 - n / 2);
    wave.hold(0u, n - n * 3 / 4);
    data = false;
    byte(static_cast<unsigned>(s.address << 1) | (s.read ? 1u : 0u));
    if (s.read) {
        for (int i = 0; i < s.readCount; ++i)
            byte(0xFF);
    } else {
        for (const std::uint8_t value : s.written)
            byte(value);
    }
    // Stop: the data low while the clock is low, the clock rises, then the data.
    const int dataRise = clockRise + (n - clockRise) / 2;
    wave.hold(data ? sda : 0u, dataChange);
    wave.hold(0u, clockRise - dataChange);
    wave.hold(scl, dataRise - clockRise);
    wave.hold(scl | sda, n - dataRise);
    wave.hold(scl | sda, n); // idle
    return wave.take();
}

Waveform parallelWaveform(const ParallelSettings& s)
{
    const unsigned strobe = lineBit(s.strobe);
    const unsigned bus = busMask(s.firstLine, s.lastLine);
    const unsigned inactive = s.strobeActiveHigh ? 0u : strobe;
    const unsigned active = s.strobeActiveHigh ? strobe : 0u;
    WaveBuilder wave(bus | strobe);
    for (const std::uint8_t byte : s.bytes) {
        const unsigned data = (static_cast<unsigned>(byte) << s.firstLine) & bus;
        wave.hold(data | inactive, 1);
        wave.hold(data | active, s.width);
        wave.hold(data | inactive, 1);
    }
    return wave.take();
}

Waveform prbsWaveform(const PrbsSettings& s)
{
    const unsigned line = lineBit(s.line);
    const int tap = prbsTap(s.order);
    const std::uint32_t stateMask =
        s.order >= 32 ? 0xFFFFFFFFu : static_cast<std::uint32_t>((1ull << s.order) - 1u);
    std::uint32_t state = s.seed & stateMask;
    WaveBuilder wave(line);
    const int bits = (s.steps + s.stepsPerBit - 1) / s.stepsPerBit;
    for (int i = 0; i < bits; ++i) {
        const std::uint32_t next = ((state >> (s.order - 1)) ^ (state >> (tap - 1))) & 1u;
        state = ((state << 1) | next) & stateMask;
        wave.hold(next ? line : 0u, s.stepsPerBit);
    }
    Waveform result = wave.take();
    result.levels.resize(static_cast<std::size_t>(s.steps));
    return result;
}

Waveform grayWaveform(const GraySettings& s)
{
    const unsigned bus = busMask(s.firstLine, s.lastLine);
    const int modulus = 1 << (s.lastLine - s.firstLine + 1);
    WaveBuilder wave(bus);
    for (int step = 0; step < s.steps; ++step) {
        const int counts = step / s.stepsPerCount;
        int value = (s.start + (s.down ? -counts : counts)) % modulus;
        if (value < 0)
            value += modulus;
        const unsigned gray = static_cast<unsigned>(value ^ (value >> 1));
        wave.hold(gray << s.firstLine, 1);
    }
    return wave.take();
}

Waveform pulseWaveform(const PulseSettings& s)
{
    const unsigned line = lineBit(s.line);
    const unsigned pulse = s.high ? line : 0u;
    const unsigned rest = s.high ? 0u : line;
    WaveBuilder wave(line);
    for (int i = 0; i < s.count; ++i) {
        wave.hold(pulse, s.width);
        if (i + 1 < s.count)
            wave.hold(rest, s.every - s.width);
    }
    return wave.take();
}

Waveform walkWaveform(const WalkSettings& s)
{
    const unsigned bus = busMask(s.firstLine, s.lastLine);
    WaveBuilder wave(bus);
    for (int pass = 0; pass < s.passes; ++pass) {
        for (int line = s.firstLine; line <= s.lastLine; ++line) {
            const unsigned one = lineBit(line);
            wave.hold(s.zero ? bus & ~one : one, s.stepsPerLine);
        }
    }
    return wave.take();
}

} // namespace vellaro
