// SPDX-License-Identifier: MIT
// What reading a capture costs, against the floor of reading the same file:
// `wc -l` on it, in the same run. A simulator-like capture of 2,100 one-bit
// signals written one change a line is imported with its defaults found (one
// pass over every byte, every signal a candidate clock) and at a given step
// (read until the last step).

#include "CaptureImport.h"
#include "ScratchFolder.h"
#include "VcdWriter.h"
#include "platform/FileIO.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kSignals = 2100;
constexpr std::uint64_t kMarks = 4'000'000;

/// About 290 MB, written once per run.
const std::string& capturePath()
{
    static vellaro::bench::ScratchFolder folder("vellaro-capture-bench-");
    static const std::string path = [] {
        const std::string file = (folder.path() / "long.vcd").string();
        std::ofstream out(file, std::ios::binary);
        std::string text = "$timescale 1 ns $end\n$scope module top $end\n";
        for (int signal = 0; signal < kSignals; ++signal) {
            text += "$var wire 1 ";
            text += vellaro::vcdCode(signal);
            text += " s";
            text += std::to_string(signal);
            text += " $end\n";
        }
        text += "$upscope $end\n$enddefinitions $end\n";
        std::mt19937 random(3);
        for (std::uint64_t mark = 0; mark < kMarks; ++mark) {
            text += '#';
            text += std::to_string(mark * 10);
            text += '\n';
            for (int change = 0; change < 16; ++change) {
                text += random() % 2 ? '1' : '0';
                text += vellaro::vcdCode(static_cast<int>(random() % kSignals));
                text += '\n';
            }
            if (text.size() > (1u << 20)) {
                out << text;
                text.clear();
            }
        }
        out << text;
        return file;
    }();
    return path;
}

double seconds(const std::chrono::steady_clock::duration& duration)
{
    return std::chrono::duration<double>(duration).count();
}

double wcSeconds(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(("wc -l '" + path + "' >/dev/null").c_str()) != 0)
        std::abort();
    return seconds(std::chrono::steady_clock::now() - start);
}

double importSeconds(const std::string& path, const vellaro::CaptureSettings& settings)
{
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<vellaro::ByteSource> source = vellaro::openSheetFile(path);
    const vellaro::CaptureResult result = vellaro::importCapture(*source, settings);
    if (!result.capture)
        std::abort();
    benchmark::DoNotOptimize(result);
    return seconds(std::chrono::steady_clock::now() - start);
}

/// The import with its defaults beside `wc -l`, one after the other on the
/// cached file; the ratio is the figure.
void importAgainstWc(benchmark::State& state)
{
    const std::string& path = capturePath();
    wcSeconds(path); // into the page cache
    double wc = 0, import = 0;
    for (auto _ : state) {
        const double floor = wcSeconds(path);
        const double taken = importSeconds(path, {});
        wc += floor;
        import += taken;
        state.SetIterationTime(taken);
    }
    state.counters["wc_s"] = wc / static_cast<double>(state.iterations());
    state.counters["import_s"] = import / static_cast<double>(state.iterations());
    state.counters["ratio_to_wc"] = import / wc;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(importAgainstWc)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void importTheFirstSteps(benchmark::State& state)
{
    const std::string& path = capturePath();
    vellaro::CaptureSettings settings;
    settings.start = 0;
    settings.stepTime = 10'000'000; // 10 ns
    for (auto _ : state)
        benchmark::DoNotOptimize(importSeconds(path, settings));
}
BENCHMARK(importTheFirstSteps)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
