// SPDX-License-Identifier: MIT
// What finding the nearest sheet of an image costs: a worn image, and bytes
// that no sheet gives at all.

#include "ImageDecoder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void decodeRandomImage(benchmark::State& state)
{
    std::mt19937 random(5);
    vellaro::Image image;
    for (auto& byte : image)
        byte = static_cast<std::uint8_t>(random());
    for (auto _ : state)
        benchmark::DoNotOptimize(vellaro::decodeImage(image));
}
BENCHMARK(decodeRandomImage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
