// The collar as a function of its pose: the outer edge, the opening between the edges, and the
// garment's blend shapes that show it stretched.
#include "engine/platform/data_paths.h"
#include "engine/scene/mesh_instance3d.h"
#include "game/main.h"

#include <algorithm>
#include <cmath>

namespace mervak {

glm::dvec3 GameController::_model_position() const { return model ? model->position() : DUNVEL_BASE; }

glm::dvec3 GameController::_outer(int index) const {
    return collar_outer(collar[static_cast<std::size_t>(index)], lateral, pull) + _model_position();
}

glm::dvec3 GameController::_opening_point(double along, double across) const {
    return collar_opening_point(collar, lateral, pull, along, across) + _model_position();
}

void GameController::_apply_collar() {
    const glm::dvec2 pose{lateral, pull};
    // Free while the collar rests or is held still.
    if (pose == applied_garment_pose && pose == guard_pose) return;
    for (MeshInstance3D* mesh : garment) {
        auto found = garment_blend_indices.find(mesh);
        if (found == garment_blend_indices.end()) {
            found = garment_blend_indices
                        .emplace(mesh, std::array<int, 3>{mesh->find_blend_shape("Pull_Left"),
                                                          mesh->find_blend_shape("Pull_Right"),
                                                          mesh->find_blend_shape("Pull_Back_Down")})
                        .first;
        }
        const std::array<int, 3>& index = found->second;
        // Weights past 1 extrapolate the shapes, up to the 1.45 limit of the stretch.
        mesh->set_blend_shape_value(index[0], static_cast<float>(std::max(-lateral, 0.0)));
        mesh->set_blend_shape_value(index[1], static_cast<float>(std::max(lateral, 0.0)));
        mesh->set_blend_shape_value(index[2], static_cast<float>(pull));
    }
    applied_garment_pose = pose;
    _guard_sweep(pose);
}

// The collar samples and the vest guard's baked outlines, both made from this very model.
bool GameController::_load_collar_data() {
    std::string error;
    // Read while the window was being made, when start-up began with a preload.
    auto samples = preloaded_collar ? std::move(preloaded_collar) : load_collar_samples(data_path(COLLAR_SAMPLES), error);
    preloaded_collar.reset();
    if (!samples) return _fail(error);
    collar = std::move(*samples);
    auto cache = preloaded_guard ? std::move(preloaded_guard) : load_vest_guard_cache(data_path(VEST_GUARD_CACHE), error);
    preloaded_guard.reset();
    if (!cache) return _fail(error);
    guard_data = std::move(*cache);
    return true;
}

}  // namespace mervak
