#pragma once
// What start-up can load before there is a window, on worker threads while the main thread makes the
// window and its GL context, which on a software renderer is the slowest part of start-up: the
// models are read and parsed and given their detail levels (when something will draw them); beside
// them, each on a worker of its own, the collar samples and the vest guard cache are read, the mogg
// sting decoded, the fonts opened and the eye bar's lettering decoded. The workers touch nothing
// shared; the main thread takes the fonts over once the window is up, and the rest when it builds the
// scene (GameController::_take_preload). Whatever failed to load is simply left out, and start-up then
// loads it again itself and reports what is wrong.
#include "engine/media/sound_decode.h"
#include "game/collar_sample.h"
#include "game/vest_guard_cache.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mervak {

struct Model;
struct Image;
class Font;

// The interface's regular and bold faces, each falling back to the maths face for the signs they
// lack; null from the first that failed, with `error` saying why.
struct InterfaceFonts {
    std::shared_ptr<Font> regular, bold;
};
InterfaceFonts load_interface_fonts(const std::string& regular, const std::string& bold, const std::string& signs,
                                    std::string& error);

// The scene's data: what the menu's first frame does not show.
struct Preload {
    std::vector<std::pair<std::string, std::shared_ptr<const Model>>> models;  // by path
    std::optional<std::vector<CollarSample>> collar;
    std::optional<VestGuardCache> guard;
    std::optional<DecodedSound> mogg_sound;  // decoded on a second worker, beside the models
    std::shared_ptr<Image> mogg_logo;        // the eye bar's lettering, on a third
};

// Starts the worker on the packaged data's paths, worked out here on the calling thread. With
// `detail_levels` the models' detail levels are made too (make_detail_levels), so that their first
// draw only uploads; without a display nothing draws them.
std::future<Preload> start_preload(bool detail_levels);

// The interface's fonts, which the menu's first frame needs, on a worker of their own. Without
// threads each job runs when its result is asked for: the fonts before the first frame, the scene
// after it.
std::future<InterfaceFonts> start_font_preload();

}  // namespace mervak
