// The 3D shader's variants, all compiled while the menu still holds Play: none is built for the first
// time in the middle of a round, and one that does not build stops the game instead of leaving its
// surfaces out (a broken blend-shape part would hide Dunvel's vest in every round).
#include "engine/render/renderer.h"
#include "engine/scene/model.h"
#include "engine/scene/offscreen_view.h"
#include "game/main.h"

namespace mervak {

bool GameController::_build_scene_variants() {
    if (!renderer) return true;
    std::string error;
    // The scene with everything in it, hidden or not: Dunvel with his accessories and eye bar, the
    // idle hint, whatever litter is pooled.
    if (!renderer->build_scene_variants(*this, environment, error)) return _fail(error);
    // The litter not pooled yet, as a spawn would show it.
    for (const auto& litter : item_models) {
        if (!litter) continue;
        const std::unique_ptr<Node3D> item = instantiate(*litter);
        if (!renderer->build_scene_variants(*item, environment, error)) return _fail(error);
    }
    // The previews in their own light, whether or not kept pictures stand in for them this time.
    for (const auto& view : stats_previews)
        if (!renderer->build_scene_variants(view->root(), view->environment, error)) return _fail(error);
    return true;
}

}  // namespace mervak
