// Bakes the collar samples and the vest guard cache from the character model:
//   bake_collar assets/dunvel.glb assets      writes assets/collar.json and assets/vest_guard_cache.bin
#include "game/collar_geometry_bake.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

// Runs the bake once, writes the samples as JSON and then the guard cache as binary, and prints a
// summary. Exit code 2 means wrong arguments and 1 a failed bake or write; only 0 tells that both
// files were written from the same bake.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake_collar <model.glb> <output folder>\n");
        return 2;
    }
    const std::string model = argv[1];
    const std::string folder = argv[2];
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    const auto data = mervak::bake_collar_data(model, mervak::GUARD_RESOLUTION, error);
    if (!data) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string json_path = folder + "/collar.json";
    std::ofstream json(json_path, std::ios::binary | std::ios::trunc);
    json << mervak::collar_samples_json(data->samples);
    json.flush();
    // The stream buffers its output, so a full disk may show only at the flush. Testing after it
    // covers a failed open, write and flush at once.
    if (!json) {
        std::fprintf(stderr, "%s: cannot be written\n", json_path.c_str());
        return 1;
    }
    const std::string cache_path = folder + "/vest_guard_cache.bin";
    if (!mervak::save_vest_guard_cache(data->cache, cache_path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::size_t segments = 0, widest = 0;
    for (std::size_t c = 0; c < data->cache.cell_count(); ++c) {
        // Two entries of a section make one segment, hence the halving; an empty cell adds
        // nothing.
        segments += data->cache.section(c).size() / 2;
        widest = std::max(widest, data->cache.section(c).size() / 2);
    }
    // The time covers writing both files as well as the bake.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("baked %zu collar samples and %zu guard cells (%zu segments, at most %zu in a cell) in %.0f ms\n",
                data->samples.size(), data->cache.cell_count(), segments, widest, ms);
    return 0;
}
