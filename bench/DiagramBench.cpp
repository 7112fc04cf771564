// SPDX-License-Identifier: MIT
// The timing diagram: computing it, writing it as SVG, the image as VCD.

#include "BusyImage.h"
#include "Diagram.h"
#include "DiagramSvg.h"
#include "ImageBuilder.h"
#include "VcdWriter.h"

#include <benchmark/benchmark.h>

namespace {

// A sheet's usual shape: counters and steady levels, a held step now and then.
vellaro::Image countingImage()
{
    vellaro::Image image;
    for (int page = 0; page < vellaro::kPages; ++page)
        for (int step = 0; step < vellaro::kSteps; ++step)
            image[static_cast<std::size_t>(vellaro::cible(page, step))] =
                static_cast<std::uint8_t>((step >> (page % 4)) & 0x7F) |
                (step % 29 == 0 ? 0x80 : 0);
    return image;
}

void buildDiagram(benchmark::State& state)
{
    const vellaro::Image image =
        state.range(0) != 0 ? vellaro::bench::busyImage() : countingImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(vellaro::buildDiagram(image));
}
// 0: a counting image; 1: random bytes, the most edges an image gives.
BENCHMARK(buildDiagram)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void writeSvg(benchmark::State& state)
{
    const vellaro::Diagram diagram = vellaro::buildDiagram(vellaro::bench::busyImage());
    for (auto _ : state)
        benchmark::DoNotOptimize(vellaro::diagramSvg(diagram, "bench"));
}
BENCHMARK(writeSvg)->Unit(benchmark::kMicrosecond);

void writeVcd(benchmark::State& state)
{
    const vellaro::Image image = vellaro::bench::busyImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(vellaro::imageVcd(image));
}
BENCHMARK(writeVcd)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
