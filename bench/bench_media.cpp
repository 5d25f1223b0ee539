// What the explosion clip costs: the main thread's share of every frame while a 432 x 756 clip plays
// (poll(): pick the due picture, notice the end), and the decoding thread's cost per picture, which
// must stay well under 33 ms for 30 frames per second.
//
// The clip is made at run time with ffmpeg (moving test pattern plus a tone, Theora + Vorbis, 2 s);
// without ffmpeg the benchmarks skip with a message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/media/audio_device.h"
#include "engine/media/clip_decoder.h"
#include "engine/media/video_player.h"

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

using namespace mervak;

bool g_clip_made = false;

// Makes the clip once per run; empty when ffmpeg is missing or fails.
const std::string& bench_clip() {
    static const std::string path = [] {
#ifdef _WIN32
        return std::string();
#else
        const std::string out = (std::filesystem::temp_directory_path() /
                                 ("mervak_bench_clip_" + std::to_string(getpid()) + ".ogv"))
                                    .string();
        // Arguments passed as a list, no shell: the path cannot change what runs.
        std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                         "-f", "lavfi", "-i", "testsrc2=s=432x756:r=30:d=2",
                                         "-f", "lavfi", "-i", "sine=frequency=220:sample_rate=48000:duration=2",
                                         "-ac", "2", "-c:v", "libtheora", "-q:v", "7", "-c:a", "libvorbis",
                                         "-q:a", "3", out};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return std::string();
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string();
        g_clip_made = true;
        return out;
#endif
    }();
    return path;
}

// One iteration is one 60 Hz frame: only poll() is timed, the wait for the next frame is not. The
// clip restarts when it ends, so the run covers starts, steady playback and ends.
void BM_VideoMainThreadPerFrame(benchmark::State& state) {
    const std::string& clip = bench_clip();
    if (clip.empty()) {
        state.SkipWithError("ffmpeg with libtheora is needed to make the 432x756 clip");
        return;
    }
    std::string error;
    AudioDevice::open(error);
    VideoPlayer player;
    if (!player.open(clip, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bool ended = false;
    player.finished.connect([&] { ended = true; });
    player.play();
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(16667);
    auto next = Clock::now();
    std::vector<double> costs;
    double ending = 0.0;    // the poll that notices the end and winds the decoder down
    double starting = 0.0;  // play() itself (not in the per-frame time): session and thread start
    int shown = 0;
    int skipped = 0;
    int plays = 1;
    for (auto _ : state) {
        next += frame;
        std::this_thread::sleep_until(next);
        const auto start = Clock::now();
        player.poll();
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(spent);
        costs.push_back(spent);
        if (ended) {
            ending = std::max(ending, spent);
            shown += player.frames_shown();
            skipped += player.frames_skipped();
            ended = false;
            const auto restart = Clock::now();
            player.play();
            starting = std::max(starting, std::chrono::duration<double>(Clock::now() - restart).count());
            ++plays;
        }
    }
    shown += player.frames_shown();
    skipped += player.frames_skipped();
    std::sort(costs.begin(), costs.end());
    if (!costs.empty()) {
        state.counters["p99_us"] = costs[costs.size() * 99 / 100] * 1e6;
        state.counters["worst_us"] = costs.back() * 1e6;
    }
    state.counters["end_poll_us"] = ending * 1e6;
    state.counters["play_us"] = starting * 1e6;
    state.counters["plays"] = plays;
    state.counters["shown"] = shown;
    state.counters["skipped"] = skipped;
}
BENCHMARK(BM_VideoMainThreadPerFrame)->UseManualTime()->Iterations(480)->Unit(benchmark::kMicrosecond);

// The decoding thread's work for one picture: Theora decode plus the conversion to RGBA.
void BM_VideoDecodePicture(benchmark::State& state) {
    const std::string& clip = bench_clip();
    if (clip.empty()) {
        state.SkipWithError("ffmpeg with libtheora is needed to make the 432x756 clip");
        return;
    }
    ClipDecoder decoder;
    std::string error;
    if (!decoder.open(clip, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(decoder.info().width) * decoder.info().height * 4);
    for (auto _ : state) {
        double start = 0.0;
        double end = 0.0;
        if (decoder.next_picture(rgba.data(), start, end) == ClipDecoder::Picture::End) {
            state.PauseTiming();
            decoder.open(clip, error);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_VideoDecodePicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    if (g_clip_made) std::filesystem::remove(bench_clip(), ignored);
    return 0;
}
