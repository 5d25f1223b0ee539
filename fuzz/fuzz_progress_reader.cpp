// Feeds arbitrary bytes to the progress reader. Beyond not crashing, a file it accepts must hold seven
// counters, none negative, and what the game would write back for it must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "progress/progress_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = mervak::parse_progress(text);
    if (!record) return 0;
    if (record->counts.size() != mervak::STAT_KEYS.size()) std::abort();
    for (const auto& entry : record->counts) {
        if (entry.second < 0) std::abort();
    }
    const auto again = mervak::parse_progress(mervak::progress_json(record->total_points, record->counts));
    if (!again || *again != *record) std::abort();
    return 0;
}
