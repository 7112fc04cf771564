// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The signals a pattern designer draws most: serial buses, a parallel bus
/// with its strobe, pseudo-random and Gray sequences, pulses, a walking bit.
/// Each generator gives the levels of the lines it drives, step by step from
/// its first step; Pattern::drive() writes them as one undo step.

#include "CellRange.h"

#include <cstdint>
#include <vector>

namespace vellaro {

/// The levels of some signal lines over consecutive steps: each entry is a
/// step's seven signal bits, of which only those of @p mask are driven.
struct Waveform {
    unsigned mask = 0;
    std::vector<std::uint8_t> levels;

    int steps() const { return static_cast<int>(levels.size()); }
};

/// How many of @p length steps from @p firstStep fall past the last step (255).
int stepsMissing(int firstStep, int length);

enum class Parity { None, Even, Odd };

/// Idle high, then per byte a start bit, the data bits least significant
/// first, the parity bit and the stop bits.
struct UartSettings {
    int line = 0;
    int stepsPerBit = 1;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;
    std::vector<std::uint8_t> bytes;
};

/// Chip select active low; mode 0 to 3 sets the clock's idle level (bit 1)
/// and whether data is sampled on the leading (0) or trailing (1) edge (bit 0).
struct SpiSettings {
    int sclk = 0;
    int mosi = 1;
    int cs = 2;
    int mode = 0;
    bool lsbFirst = false;
    int stepsPerBit = 2;
    std::vector<std::uint8_t> bytes;
};

/// Start, the address with its read/write bit, the bytes written or read,
/// each acknowledged (driven low), stop.
struct I2cSettings {
    int scl = 0;
    int sda = 1;
    int stepsPerBit = 4;
    int address = 0;
    bool read = false;
    std::vector<std::uint8_t> written;
    int readCount = 0; ///< bytes read, shown as a released line (all ones)
};

/// Per byte: one step with the data and the strobe inactive, @p width steps
/// active, one step inactive; the bus's lowest line is the byte's bit 0.
struct ParallelSettings {
    int firstLine = 0;
    int lastLine = 5;
    int strobe = 6;
    bool strobeActiveHigh = true;
    int width = 1;
    std::vector<std::uint8_t> bytes;
};

/// Orders with their ITU-T polynomials x^order + x^tap + 1.
struct PrbsPolynomial {
    int order;
    int tap;
};
inline constexpr PrbsPolynomial kPrbsPolynomials[] = {{7, 6},   {9, 5},   {11, 9},
                                                      {15, 14}, {23, 18}, {31, 28}};

/// A Fibonacci shift register from @p seed (non-zero, @p order bits): each new
/// bit is b[k] = b[k - order] xor b[k - tap], shifted in and sent.
struct PrbsSettings {
    int line = 0;
    int order = 7;
    std::uint32_t seed = 1;
    int stepsPerBit = 1;
    int steps = 0; ///< steps it occupies
};

/// A count from @p start, up or down, shown in Gray code on the bus.
struct GraySettings {
    int firstLine = 0;
    int lastLine = 3;
    int start = 0;
    bool down = false;
    int stepsPerCount = 1;
    int steps = 0; ///< steps it occupies
};

/// @p count pulses of @p width steps, one every @p every steps, the line at
/// rest in between (low for a high pulse, high for a low one).
struct PulseSettings {
    int line = 0;
    int width = 1;
    int every = 0; ///< the period, for more than one pulse
    int count = 1;
    bool high = true;
};

/// A one (or a zero among ones) on each line of the bus in turn, lowest first.
struct WalkSettings {
    int firstLine = 0;
    int lastLine = kSignalLines - 1;
    bool zero = false;
    int stepsPerLine = 1;
    int passes = 1;
};

Waveform uartWaveform(const UartSettings& settings);
Waveform spiWaveform(const SpiSettings& settings);
Waveform i2cWaveform(const I2cSettings& settings);
Waveform parallelWaveform(const ParallelSettings& settings);
Waveform prbsWaveform(const PrbsSettings& settings);
Waveform grayWaveform(const GraySettings& settings);
Waveform pulseWaveform(const PulseSettings& settings);
Waveform walkWaveform(const WalkSettings& settings);

/// The tap of a PRBS order; 0 for an order without a polynomial here.
int prbsTap(int order);

} // namespace vellaro
