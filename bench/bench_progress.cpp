// What a save and a load of the progress file cost. A catch on the desktop pays a whole synchronous save
// (with its sync to the disk); a catch on the phone layout pays only the hand-over to the worker.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "progress/progress_store.h"
#include "progress/progress_writer.h"

namespace {

using namespace mervak;

struct Scratch {
    Scratch() {
        std::string templ = (std::filesystem::temp_directory_path() / "mervak_bench_XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        dir = templ;
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string path() const { return (dir / "progress.json").string(); }
    std::filesystem::path dir;
};

StatCounts some_counts() {
    StatCounts counts = empty_counts();
    int64_t n = 1;
    for (auto& [key, value] : counts) value = n *= 37;
    return counts;
}

void BM_SaveProgress(benchmark::State& state) {
    Scratch scratch;
    const StatCounts counts = some_counts();
    int64_t total = 0;
    for (auto _ : state) {
        if (!save_progress(scratch.path(), ++total, counts)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMicrosecond);

void BM_LoadProgress(benchmark::State& state) {
    Scratch scratch;
    save_progress(scratch.path(), 123456, some_counts());
    for (auto _ : state) benchmark::DoNotOptimize(load_progress(scratch.path()));
}
BENCHMARK(BM_LoadProgress)->Unit(benchmark::kMicrosecond);

void BM_ParseProgress(benchmark::State& state) {
    const std::string text = progress_json(123456, some_counts());
    for (auto _ : state) benchmark::DoNotOptimize(parse_progress(text));
}
BENCHMARK(BM_ParseProgress);

// A catch while a background save runs: the main thread only replaces the waiting snapshot.
void BM_QueueWhileSaving(benchmark::State& state) {
    std::atomic<bool> release{false};
    ProgressWriter writer([] { return int64_t{0}; }, [&release](const SaveSnapshot&) {
        while (!release.load()) {
        }
        return true;
    });
    const StatCounts counts = some_counts();
    writer.queue("progress.json", 0, counts);  // occupies the worker
    int64_t total = 0;
    for (auto _ : state) writer.queue("progress.json", ++total, counts);
    release = true;
    writer.flush("progress.json", total, counts);
}
BENCHMARK(BM_QueueWhileSaving);

}  // namespace

BENCHMARK_MAIN();
