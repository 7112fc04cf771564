// SPDX-License-Identifier: MIT
// What reading a capture costs: a long analyser recording sampled at its own
// step (read twice: once for the times, once to sample) and at a given one
// (read until the last step).

#include "CaptureImport.h"
#include "platform/FileIO.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

/// Serves a string without copying it first, as a file would.
class ViewSource final : public vellaro::ByteSource {
public:
    explicit ViewSource(const std::string& bytes) : m_bytes(bytes) {}
    long long read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return static_cast<long long>(count);
    }
    bool rewind() override
    {
        m_position = 0;
        return true;
    }

private:
    const std::string& m_bytes;
    std::size_t m_position = 0;
};

/// Eight channels changing at random, one mark with its changes per line, as
/// sigrok-cli writes them; about 40 MB.
const std::string& longCapture()
{
    static const std::string capture = [] {
        std::string vcd = "$timescale 1 ns $end\n$scope module analyser $end\n";
        for (int channel = 0; channel < 8; ++channel)
            vcd += "$var wire 1 " + std::string(1, static_cast<char>('!' + channel)) + " D" +
                   std::to_string(channel) + " $end\n";
        vcd += "$upscope $end\n$enddefinitions $end\n";
        std::mt19937 random(3);
        for (std::uint64_t time = 0; time < 3'000'000; ++time) {
            vcd += "#" + std::to_string(time * 10);
            for (int change = 0; change < 3; ++change)
                vcd += (random() % 2 ? " 1" : " 0") +
                       std::string(1, static_cast<char>('!' + random() % 8));
            vcd += '\n';
        }
        return vcd;
    }();
    return capture;
}

void importAtItsOwnStep(benchmark::State& state)
{
    const std::string& capture = longCapture();
    for (auto _ : state) {
        ViewSource source(capture);
        benchmark::DoNotOptimize(vellaro::importCapture(source, {}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(capture.size()) * 2);
}
BENCHMARK(importAtItsOwnStep)->Unit(benchmark::kMillisecond);

void importTheFirstSteps(benchmark::State& state)
{
    const std::string& capture = longCapture();
    vellaro::CaptureSettings settings;
    settings.start = 0;
    settings.stepTime = 10'000'000; // 10 ns
    for (auto _ : state) {
        ViewSource source(capture);
        benchmark::DoNotOptimize(vellaro::importCapture(source, settings));
    }
}
BENCHMARK(importTheFirstSteps)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
