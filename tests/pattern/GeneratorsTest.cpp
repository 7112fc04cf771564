// SPDX-License-Identifier: MIT
// The generators' own properties: PRBS against its recurrence and period,
// Gray codes one bit apart, the buses' idle bit times and the rule that the
// I²C data line moves only while the clock is low; and how a waveform lands
// in a pattern (one undo step, its lines only, the hold bit never touched).
// The buses' frames themselves are proven by sigrok's decoders (tests/cli).

#include "Generators.h"
#include "Pattern.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

namespace vellaro {
namespace {

// Each test fills a settings structure, has a generator turn it into a Waveform, and reads that
// back step by step. A waveform holds one byte per step, with bit n as the level of line n, and a
// mask of the lines it drives; its steps count from 0 until a Pattern places it. The tests that
// use a Pattern then look at its raw cells, output bytes or shown levels. level() does not check
// its arguments, so the step must be below wave.steps().
bool level(const Waveform& wave, int step, int line)
{
    return (wave.levels[static_cast<std::size_t>(step)] >> line) & 1;
}

TEST(Generators, PrbsFollowsItsRecurrenceWithItsFullPeriod)
{
    for (const PrbsPolynomial polynomial : kPrbsPolynomials) {
        SCOPED_TRACE(polynomial.order);
        PrbsSettings settings;
        settings.order = polynomial.order;
        // The seed is cut to the register's width: order 7 would give 0x5B. Its lowest bit is 1,
        // so it is not zero at any order; from an all-zero state the recurrence yields only zeros.
        settings.seed =
            static_cast<std::uint32_t>(0x5A5A5A5Bull & ((1ull << polynomial.order) - 1));
        settings.stepsPerBit = 1;
        const bool wholePeriod = polynomial.order <= 11;
        // Capping the order keeps the shift small and the test short. Order 7 has a period of 127
        // and runs for 254 steps; orders above 11 check the recurrence alone over 5000 steps.
        const int period = (1 << std::min(polynomial.order, 11)) - 1;
        settings.steps = wholePeriod ? 2 * period : 5000;
        const Waveform wave = prbsWaveform(settings);
        // Comparing two bools with != is an XOR. The first bits have no full history behind them,
        // so the check starts at the order.
        for (int k = polynomial.order; k < settings.steps; ++k)
            ASSERT_EQ(level(wave, k, 0),
                      level(wave, k - polynomial.order, 0) != level(wave, k - polynomial.tap, 0))
                << "bit " << k;
        if (wholePeriod) {
            // A maximal sequence: it repeats after 2^n - 1 bits and no sooner.
            std::set<std::uint32_t> states;
            // Each state is a window of as many bits as the order. If a whole period gives as many
            // different windows as it has bits, the sequence cannot repeat earlier.
            for (int k = 0; k < period; ++k) {
                std::uint32_t state = 0;
                for (int i = 0; i < polynomial.order; ++i)
                    state = (state << 1) | level(wave, k + i, 0);
                states.insert(state);
                ASSERT_EQ(level(wave, k, 0), level(wave, k + period, 0));
            }
            EXPECT_EQ(states.size(), static_cast<std::size_t>(period));
        }
    }
}

TEST(Generators, PrbsHoldsEachBitForItsStepsAndDrivesOnlyItsLine)
{
    PrbsSettings settings;
    settings.line = 4;
    settings.stepsPerBit = 3;
    settings.steps = 100;
    const Waveform wave = prbsWaveform(settings);
    ASSERT_EQ(wave.steps(), 100);
    EXPECT_EQ(wave.mask, 1u << 4);
    // step - step % 3 is the first step of the same bit: step 7 is compared with step 6. As 100 is
    // not a multiple of 3, the last bit is cut to one step.
    for (int step = 0; step < 100; ++step)
        EXPECT_EQ(level(wave, step, 4), level(wave, step - step % 3, 4)) << step;
}

TEST(Generators, GrayCountsDifferByOneBit)
{
    for (const bool down : {false, true}) {
        GraySettings settings;
        settings.firstLine = 2;
        settings.lastLine = 5;
        settings.start = 13;
        settings.down = down;
        settings.stepsPerCount = 2;
        settings.steps = 80; // past a wrap of the 4-bit count
        const Waveform wave = grayWaveform(settings);
        std::set<std::uint8_t> seen;
        // Every second step starts a count, compared with the one before it. 80 steps make 40
        // counts, two and a half rounds of the 16 codes, so the wrap is checked in both
        // directions.
        for (int step = 2; step < wave.steps(); step += 2) {
            const unsigned change = wave.levels[step] ^ wave.levels[step - 2];
            EXPECT_EQ(std::popcount(change), 1) << step;
            // Both steps of a count must show the same code.
            EXPECT_EQ(wave.levels[step - 1], wave.levels[step - 2]);
            seen.insert(wave.levels[step]);
        }
        EXPECT_EQ(seen.size(), 16u); // every code of the bus
        const unsigned first = wave.levels[0] >> 2;
        EXPECT_EQ(first, 13u ^ (13u >> 1));
        EXPECT_EQ(wave.levels[0] & ~wave.mask, 0u);
    }
}

TEST(Generators, SerialBusesBeginAndEndWithOneIdleBitTime)
{
    for (const int stepsPerBit : {1, 2, 5}) {
        UartSettings uart;
        uart.line = 3;
        uart.stepsPerBit = stepsPerBit;
        uart.bytes = {0x00, 0xFF};
        const Waveform line = uartWaveform(uart);
        // A byte takes ten bit times: start, eight data bits and stop. Two bytes and the idle time
        // at both ends make 22, or 110 steps at 5 steps per bit.
        EXPECT_EQ(line.steps(), stepsPerBit * (2 + 2 * 10));
        for (int step = 0; step < stepsPerBit; ++step) {
            EXPECT_TRUE(level(line, step, 3));
            // Counts back from the last step, so both idle ends are checked in one loop.
            EXPECT_TRUE(level(line, line.steps() - 1 - step, 3));
        }
        EXPECT_FALSE(level(line, stepsPerBit, 3)); // the start bit
    }
    for (int mode = 0; mode < 4; ++mode) {
        SpiSettings spi;
        spi.mode = mode;
        spi.stepsPerBit = 3;
        spi.bytes = {0xA5};
        const Waveform bus = spiWaveform(spi);
        EXPECT_EQ(bus.steps(), 3 * (2 + 8));
        // In SPI modes 2 and 3 the clock rests high, in modes 0 and 1 low.
        const bool idleClock = mode >= 2;
        // Of the 30 steps, 0 to 2 are the first bit time, while 27 and 29 lie in the last.
        for (const int step : {0, 1, 2, bus.steps() - 3, bus.steps() - 1}) {
            // Chip select is active low, so a high level means that no transfer is running.
            EXPECT_TRUE(level(bus, step, spi.cs)) << mode << " " << step;
            EXPECT_EQ(level(bus, step, spi.sclk), idleClock) << mode << " " << step;
        }
    }
}

TEST(Generators, I2cDataMovesOnlyWhileTheClockIsLowButAtStartAndStop)
{
    // 4 divides into equal quarters; 5 and 7 do not, so uneven splits of a bit time are covered
    // too.
    for (const int stepsPerBit : {4, 5, 7, 12}) {
        SCOPED_TRACE(stepsPerBit);
        I2cSettings i2c;
        i2c.scl = 2;
        i2c.sda = 5;
        i2c.stepsPerBit = stepsPerBit;
        i2c.address = 0x55;
        i2c.written = {0xAA, 0x01};
        const Waveform bus = i2cWaveform(i2c);
        // The address and two data bytes take nine clocks each, eight bits and the acknowledge.
        // Four more bit times surround them, which gives 31, or 124 steps at 4 steps per bit.
        EXPECT_EQ(bus.steps(), stepsPerBit * (4 + 9 * 3));
        int starts = 0;
        int stops = 0;
        for (int step = 1; step < bus.steps(); ++step) {
            const bool sda = level(bus, step, 5);
            if (sda == level(bus, step - 1, 5))
                continue;
            // A data edge while the clock stays high is a start if it falls and a stop if it
            // rises. At any other edge the clock must be low both before and after, so the two
            // lines may not change in the same step.
            if (level(bus, step, 2) && level(bus, step - 1, 2))
                (sda ? stops : starts) += 1;
            else
                EXPECT_FALSE(level(bus, step, 2) || level(bus, step - 1, 2)) << step;
        }
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(stops, 1);
        for (const int step : {0, bus.steps() - 1})
            EXPECT_TRUE(level(bus, step, 2) && level(bus, step, 5));
    }
}

TEST(Generators, StepsMissingPastTheLastStep)
{
    EXPECT_EQ(stepsMissing(0, 256), 0);
    EXPECT_EQ(stepsMissing(200, 56), 0);
    // A waveform of 57 steps from step 200 would end at 257, one past the 256 available.
    EXPECT_EQ(stepsMissing(200, 57), 1);
    EXPECT_EQ(stepsMissing(255, 10), 9);
}

TEST(Generators, DriveWritesItsLinesOnlyAsOneUndoStepAndLeavesTheHoldBit)
{
    StepTable cells{};
    cells[2][10] = 0x41;
    cells[2][11] = kHoldMarker; // shows 0x41
    cells[2][12] = kHoldMarker;
    cells[3][10] = 0x7F;
    Pattern pattern(cells);
    WalkSettings walk;
    walk.firstLine = 0;
    walk.lastLine = 1;
    const Waveform wave = walkWaveform(walk); // d0, then d1
    ASSERT_EQ(wave.steps(), 2);
    ASSERT_TRUE(pattern.drive(2, 10, wave));
    EXPECT_EQ(pattern.cell(2, 10), 0x41);        // d0 already 1, d1 already 0: kept
    // The waveform asks for d0 low and d1 high here. Left as a hold, the cell would follow step
    // 10, so it takes the shown 0x41 with those two bits changed.
    EXPECT_EQ(pattern.cell(2, 11), 0x42);        // the hold released to what it shows now
    EXPECT_EQ(pattern.cell(2, 12), kHoldMarker); // outside: still a hold, now of 0x42
    EXPECT_EQ(pattern.byte(2, 12), 0x80 | 0x42);
    EXPECT_EQ(pattern.cell(3, 10), 0x7F);
    // Bit 7 may remain only at step 12, whose hold lies outside the waveform.
    for (int step = 0; step < kSteps; ++step)
        EXPECT_EQ(pattern.byte(2, step) & 0x80, step == 12 ? 0x80 : 0) << step;
    EXPECT_TRUE(pattern.undo());
    // One undo brings back both driven steps, and with nothing left to undo they must have been a
    // single entry.
    EXPECT_EQ(pattern.cells(), Pattern(cells).cells());
    EXPECT_FALSE(pattern.canUndo());
}

TEST(Generators, PulsesAndWalksOccupyWhatTheySay)
{
    PulseSettings pulse;
    pulse.width = 2;
    pulse.every = 5;
    pulse.count = 3;
    pulse.high = false;
    const Waveform pulses = pulseWaveform(pulse);
    std::string shape;
    for (int step = 0; step < pulses.steps(); ++step)
        shape += level(pulses, step, 0) ? '1' : '0';
    // Low pulses start at steps 0, 5 and 10. The last has no gap after it, so the length is 2 * 5
    // + 2 = 12.
    EXPECT_EQ(shape, "001110011100");

    WalkSettings walk;
    walk.firstLine = 1;
    walk.lastLine = 3;
    walk.zero = true;
    walk.stepsPerLine = 2;
    walk.passes = 2;
    const Waveform walking = walkWaveform(walk);
    ASSERT_EQ(walking.steps(), 12);
    EXPECT_EQ(walking.levels[0], 0b1100);
    EXPECT_EQ(walking.levels[1], 0b1100);
    EXPECT_EQ(walking.levels[2], 0b1010);
    EXPECT_EQ(walking.levels[5], 0b0110);
    EXPECT_EQ(walking.levels[6], 0b1100);
}

TEST(Generators, AHoldInTheWayShowsTheLevelAskedNotTheStepBefore)
{
    // Every other step holds the one before it: a step before rewritten, the
    // hold would show the new level instead of its own.
    StepTable cells{};
    for (int step = 0; step < kSteps; ++step)
        cells[0][step] = step % 2 == 1 ? kHoldMarker : step < 20 ? 0x10 : 0x20;
    for (const bool viaClock : {false, true}) {
        Pattern pattern(cells);
        if (viaClock) {
            pattern.clock(CellRange{0, 0, 2, 2, 0, 99}, ClockSettings{2, 1, 0});
        } else {
            PulseSettings pulse;
            pulse.line = 2;
            pulse.width = 1;
            pulse.every = 2;
            // 50 pulses of one step, two apart, end after 49 * 2 + 1 = 99 steps.
            pulse.count = 50;
            pattern.drive(0, 0, pulseWaveform(pulse));
        }
        for (int step = 0; step < 99; ++step) { // the pulses' 99 steps
            EXPECT_EQ(pattern.bit(0, 2, step), step % 2 == 0) << viaClock << " " << step;
            // The lines not driven show what they showed.
            EXPECT_EQ(pattern.shown(0, step) & ~0x04, step < 20 ? 0x10 : 0x20) << step;
        }
    }
}

} // namespace
} // namespace vellaro
