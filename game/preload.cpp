#include "game/preload.h"

#include "engine/media/audio_device.h"
#include "engine/platform/data_paths.h"
#include "engine/scene/mesh_lod.h"
#include "engine/scene/model.h"
#include "game/litter.h"
#include "game/main.h"

#include <tuple>
#include <utility>

namespace mervak {

std::future<Preload> start_preload(bool detail_levels) {
    std::vector<std::string> models = {data_path(GameController::MODEL_SCENE), data_path(GameController::CAT_EARS_SCENE),
                                       data_path(ANDROID_PURINA_SCENE)};
    for (std::string_view scene : ITEM_SCENES) models.push_back(data_path(scene));
    const std::string collar = data_path(GameController::COLLAR_SAMPLES);
    const std::string guard = data_path(GameController::VEST_GUARD_CACHE);
    const std::string sting = data_path(GameController::MOGG_SOUND);
    const std::string regular = data_path(GameController::FONT_REGULAR), bold = data_path(GameController::FONT_BOLD),
                      signs = data_path(GameController::FONT_SIGNS);
    return std::async(std::launch::async, [models = std::move(models), collar, guard, sting, regular, bold, signs,
                                           detail_levels] {
        auto fonts = std::async(std::launch::async, [regular, bold, signs] {
            std::string failure;
            return load_interface_fonts(regular, bold, signs, failure);
        });
        // The sting takes as long to decode as half the models to load: it has a thread of its own.
        auto sound = std::async(std::launch::async, [sting] {
            std::string failure;
            return decode_ogg_vorbis(sting, AudioDevice::kFrequency, AudioDevice::kChannels, failure);
        });
        // The collar's samples and the guard cache take a quarter of the models' time: beside them too.
        auto rig = std::async(std::launch::async, [collar, guard] {
            std::string failure;
            return std::make_pair(load_collar_samples(collar, failure), load_vest_guard_cache(guard, failure));
        });
        Preload out;
        std::string error;
        for (const std::string& path : models) {
            bool seen = false;
            for (const auto& [p, m] : out.models) seen = seen || p == path;
            if (seen) continue;
            auto model = load_model_uncached(path, error);
            if (!model) continue;
            if (detail_levels)
                for (const auto& mesh : model->meshes) make_detail_levels(*mesh);
            out.models.emplace_back(path, std::move(model));
        }
        std::tie(out.collar, out.guard) = rig.get();
        out.mogg_sound = sound.get();
        out.fonts = fonts.get();
        return out;
    });
}

void GameController::_take_preload(Preload preload) {
    for (auto& [path, loaded] : preload.models) add_to_model_cache(path, std::move(loaded));
    preloaded_collar = std::move(preload.collar);
    preloaded_guard = std::move(preload.guard);
    preloaded_mogg_sound = std::move(preload.mogg_sound);
    preloaded_fonts = std::move(preload.fonts);
}

}  // namespace mervak
