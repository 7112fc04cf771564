// SPDX-License-Identifier: MIT
// How long a conversion takes: unpaced, paced as the window runs it, and the
// counting pass over a large sheet.

#include "ScratchFolder.h"
#include "SheetReader.h"
#include "SilentListener.h"
#include "TLecture.h"
#include "platform/FileIO.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

using vellaro::SilentListener;

// Times one conversion three ways over the same sheet: its body on the benchmark's own thread, the
// whole job with its thread, and the job with a pause of 1 ms. A fourth benchmark only counts the
// lines of a much larger file that it writes and removes itself. The sheets and the trace live in
// this folder, which is built on the first call and kept until exit.
const fs::path& scratch()
{
    static const vellaro::bench::ScratchFolder folder("vellaro-bench-");
    return folder.path();
}

/// A header and 256 rows of 16 fields.
fs::path fullSheet()
{
    const fs::path path = scratch() / "full.txt";
    if (!fs::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        std::mt19937 random(7);
        out << "Pas";
        for (int page = 0; page < 16; ++page)
            out << "\tPage " << page;
        out << "\r\n";
        for (int step = 0; step < 256; ++step) {
            // About one field in ten is a star; the others are numbers from 0 to 255.
            for (int page = 0; page < 16; ++page)
                out << (page ? "\t" : "")
                    << (random() % 10 == 0 ? std::string("*") : std::to_string(random() % 256));
            out << "\r\n";
        }
    }
    return path;
}

std::int64_t runJob(std::chrono::microseconds pause)
{
    auto listener = std::make_shared<SilentListener>();
    vellaro::JobSettings settings;
    settings.linePause = pause;
    settings.tracePath = (scratch() / "debug.txt").string();
    auto* job = new vellaro::TLecture(fullSheet().string(), listener, settings);
    job->resume();
    // Once the job has ended nothing adds to the count any more; the listener is shared, so its
    // count can still be read after the delete.
    job->waitFor();
    delete job;
    return listener->reads;
}

/// The job's body on the calling thread, to tell its own cost from the thread's start-up.
struct BodyOnly : vellaro::TLecture {
    using vellaro::TLecture::TLecture;
    void runHere() { execute(); }
};

void UnpacedBodyOnly(benchmark::State& state)
{
    vellaro::JobSettings settings;
    settings.linePause = {};
    settings.tracePath = (scratch() / "debug.txt").string();
    // One job serves all rounds, so building it is not timed.
    BodyOnly job(fullSheet().string(), std::make_shared<SilentListener>(), settings);
    for (auto _ : state)
        job.runHere();
}
BENCHMARK(UnpacedBodyOnly)->Unit(benchmark::kMicrosecond);

void UnpacedConversion(benchmark::State& state)
{
    for (auto _ : state)
        runJob({});
    state.SetLabel("257 lines of 16 fields, image and trace written");
}
BENCHMARK(UnpacedConversion)->Unit(benchmark::kMicrosecond);

void PacedConversion(benchmark::State& state)
{
    std::int64_t reads = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        reads = runJob(std::chrono::milliseconds(1));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The floor is the time the pauses alone take, using the last run's reads for every round.
    // With 257 reads and 5 rounds it is 257 * 0.001 * 5 = 1.285 s; a measured 1.542 s would then
    // give a ratio of 1.2.
    const double floor =
        static_cast<double>(reads) * 1e-3 * static_cast<double>(state.iterations());
    state.counters["wall_over_floor"] = seconds / floor;
}
// The pauses and the work are spent on the job's thread, so real time is what counts.
BENCHMARK(PacedConversion)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void CountingPass(benchmark::State& state)
{
    const fs::path path = scratch() / "large.txt";
    {
        // The inner block closes the stream, so the whole file is flushed before it is read or its
        // size taken.
        std::ofstream out(path, std::ios::binary);
        const std::string line = "12\t*\t3\t200\t17\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\r\n";
        // Writes whole lines until 64 MiB (67,108,864 bytes) is reached, so the file can run over
        // by less than one line; the throughput below uses its actual size.
        for (std::size_t written = 0; written < (std::size_t{64} << 20); written += line.size())
            out << line;
    }
    vellaro::LineBuffer line;
    for (auto _ : state) {
        // Opening the file is part of each round, while the line buffer is kept from one round to
        // the next.
        auto source = vellaro::openSheetFile(path.string());
        vellaro::LineReader reader(*source);
        std::int64_t count = 0;
        while (reader.readLine(line) == vellaro::LineReader::Result::Line)
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
    // Comes after file_size(), which needs the file to exist.
    fs::remove(path);
}
BENCHMARK(CountingPass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
