// SPDX-License-Identifier: MIT
// What checking a sheet costs: the findings pass beside the conversion it
// reports on, in process and as the converter's commands.

#include "ScratchFolder.h"
#include "SheetFindings.h"
#include "SilentListener.h"
#include "TLecture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// Hears nothing; optionally reads the sheet's findings where the converter does.
class QuietListener final : public vellaro::SilentListener {
public:
    explicit QuietListener(bool withFindings) : m_withFindings(withFindings) {}
    void conversionEnded(const vellaro::ConversionOutcome& outcome) override
    {
        if (m_withFindings)
            benchmark::DoNotOptimize(vellaro::findSheetFindings(outcome.sheetPath));
    }

private:
    bool m_withFindings;
};

// The folder object is built on the first call and shared by the sheets and the trace until the
// program exits.
const fs::path& scratch()
{
    static const vellaro::bench::ScratchFolder folder("vellaro-check-bench-");
    return folder.path();
}

/// A header and 256 rows of 16 fields; @p mistakes of every 100 fields are odd.
fs::path fullSheet(int mistakes)
{
    const fs::path path = scratch() / ("full-" + std::to_string(mistakes) + ".txt");
    // The mistake count is part of the name, so 0 and 10 give two files, and later calls reuse
    // them. The fixed seed makes the same fields on each run.
    if (!fs::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        std::mt19937 random(11);
        const char* const odd[] = {"200", "abc", "5x", "-1", "300", " *"};
        out << "Pas";
        for (int page = 0; page < 16; ++page)
            out << "\tPage " << page;
        out << "\r\n";
        bool held[16] = {}; // a hold after a hold is a finding: clean holds stand alone
        for (int step = 0; step < 256; ++step) {
            for (int page = 0; page < 16; ++page) {
                out << (page ? "\t" : "");
                // The first row never holds, nor does a field just below a hold; of the remaining
                // fields about one in eight does.
                const bool hold = !held[page] && step > 0 && random() % 8 == 0;
                // A mistake wins over a hold. With mistakes at 10, draws 0 to 9 out of 0 to 99
                // write an odd text; at 0 no draw is below the limit.
                if (static_cast<int>(random() % 100) < mistakes)
                    out << odd[random() % std::size(odd)];
                else if (hold)
                    out << "*";
                else
                    out << random() % 128;
                // Set even when an odd text took the star's place; the next row's field then
                // simply gets no hold.
                held[page] = hold;
            }
            out << "\r\n";
        }
    }
    return path;
}

void convertInProcess(const fs::path& sheet, bool withFindings)
{
    vellaro::JobSettings settings;
    // A zero pause, so pacing adds nothing to the measured time.
    settings.linePause = {};
    settings.tracePath = (scratch() / "debug.txt").string();
    auto* job = new vellaro::TLecture(sheet.string(), std::make_shared<QuietListener>(withFindings),
                                      settings);
    // The order matters: resume() sets the job going, and waitFor() must return before the delete,
    // or the job would be destroyed while still working.
    job->resume();
    job->waitFor();
    delete job;
}

void Conversion(benchmark::State& state)
{
    const fs::path sheet = fullSheet(static_cast<int>(state.range(0)));
    for (auto _ : state)
        convertInProcess(sheet, false);
}
// Real time is needed because the work runs on the job's thread, which the calling thread's CPU
// time would miss. The arguments are mistakes per 100 fields.
BENCHMARK(Conversion)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ConversionWithFindings(benchmark::State& state)
{
    const fs::path sheet = fullSheet(static_cast<int>(state.range(0)));
    for (auto _ : state)
        convertInProcess(sheet, true);
}
BENCHMARK(ConversionWithFindings)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FindingsPass(benchmark::State& state)
{
    const fs::path sheet = fullSheet(static_cast<int>(state.range(0)));
    std::uint64_t total = 0;
    for (auto _ : state)
        total = vellaro::findSheetFindings(sheet.string())->total;
    // The sheet does not change between rounds, so the last round's total stands for them all.
    state.counters["findings"] = static_cast<double>(total);
}
BENCHMARK(FindingsPass)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void runConverter(benchmark::State& state, const char* option)
{
    // The cd makes the scratch folder the converter's working directory, and the quotes keep paths
    // with spaces whole. Building the command here also writes the sheet before timing starts.
    const std::string command = "cd '" + scratch().string() + "' && '" VELLARO_CONVERT "' " +
                                option + " '" + fullSheet(0).string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        if (status != 0)
            state.SkipWithError("the converter failed");
    }
}

void ConvertProcess(benchmark::State& state)
{
    runConverter(state, "");
}
// The conversion happens in a child process, so only real time shows its cost.
BENCHMARK(ConvertProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void CheckProcess(benchmark::State& state)
{
    runConverter(state, "--check");
}
BENCHMARK(CheckProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
