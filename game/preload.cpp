#include "game/preload.h"

#include "engine/core/image.h"
#include "engine/core/worker_thread.h"
#include "engine/media/audio_device.h"
#include "engine/platform/data_paths.h"
#include "engine/scene/mesh_lod.h"
#include "engine/scene/model.h"
#include "game/litter.h"
#include "game/main.h"

#include <tuple>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace mervak {

namespace {

using LoadedModels = std::vector<std::pair<std::string, std::shared_ptr<const Model>>>;

// Each path once, in order; what fails to load is left out.
LoadedModels load_models(const std::vector<std::string>& paths, bool detail_levels) {
    LoadedModels out;
    std::string error;
    for (const std::string& path : paths) {
        bool seen = false;
        for (const auto& [p, m] : out) seen = seen || p == path;
        if (seen) continue;
        auto model = load_model_uncached(path, error);
        if (!model) continue;
        if (detail_levels)
            for (const auto& mesh : model->meshes) make_detail_levels(*mesh);
        out.emplace_back(path, std::move(model));
    }
    return out;
}

// The workers give way to the main thread: on a machine with few cores they would otherwise take the
// turns of the thread making the window and the context, which every later step waits for, and so
// slow the whole start-up for work that is only needed after it (two cores: 270 ms to the first
// frame with the workers at the same priority, 185 ms with them below it).
void yield_to_the_window() {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace

std::future<Preload> start_preload(bool detail_levels) {
    std::vector<std::string> character = {data_path(GameController::MODEL_SCENE),
                                          data_path(GameController::CAT_EARS_SCENE)};
    std::vector<std::string> litter = {data_path(ANDROID_PURINA_SCENE)};
    for (std::string_view scene : ITEM_SCENES) litter.push_back(data_path(scene));
    const std::string collar = data_path(GameController::COLLAR_SAMPLES);
    const std::string guard = data_path(GameController::VEST_GUARD_CACHE);
    const std::string sting = data_path(GameController::MOGG_SOUND);
    const std::string lettering = data_path(GameController::MOGG_LOGO);
    return start_async([character = std::move(character), litter = std::move(litter), collar, guard, sting,
                        lettering, detail_levels] {
        // The litter takes longer than the character (ten models, several with pictures), the sting
        // as long as the character to decode, the collar's data and the lettering a little less:
        // each has a thread of its own, so all are done about when the character is.
        auto items = start_async([&litter, detail_levels] {
            yield_to_the_window();
            return load_models(litter, detail_levels);
        });
        auto lettering_picture = start_async([lettering] {
            yield_to_the_window();
            std::string failure;
            return load_image_file(lettering, failure);
        });
        auto sound = start_async([sting] {
            yield_to_the_window();
            std::string failure;
            return decode_ogg_vorbis(sting, AudioDevice::kFrequency, AudioDevice::kChannels, failure);
        });
        auto rig = start_async([collar, guard] {
            yield_to_the_window();
            std::string failure;
            return std::make_pair(load_collar_samples(collar, failure), load_vest_guard_cache(guard, failure));
        });
        yield_to_the_window();
        Preload out;
        out.models = load_models(character, detail_levels);
        for (auto& loaded : items.get()) out.models.push_back(std::move(loaded));
        std::tie(out.collar, out.guard) = rig.get();
        // With no thread to decode it on, the sting waits until the menu is on the screen.
        if (MERVAK_THREADS) out.mogg_sound = sound.get();
        out.mogg_logo = lettering_picture.get();
        return out;
    });
}

std::future<InterfaceFonts> start_font_preload() {
    const std::string regular = data_path(GameController::FONT_REGULAR), bold = data_path(GameController::FONT_BOLD),
                      signs = data_path(GameController::FONT_SIGNS);
    return start_async([regular, bold, signs] {
        yield_to_the_window();
        std::string failure;
        return load_interface_fonts(regular, bold, signs, failure);
    });
}

void GameController::_take_preload(Preload preload) {
    for (auto& [path, loaded] : preload.models) add_to_model_cache(path, std::move(loaded));
    preloaded_collar = std::move(preload.collar);
    preloaded_guard = std::move(preload.guard);
    preloaded_mogg_sound = std::move(preload.mogg_sound);
    preloaded_mogg_logo = std::move(preload.mogg_logo);
}

}  // namespace mervak
