#pragma once
// The finisher's eye bar: a black bar across Dunvel's eyes with "MOGGED" on both faces, so it reads
// from behind (the game's view) and from the front. A child of the character model, so it rides his
// catch dip; hidden until the finisher shows it.
#include "engine/core/image.h"
#include "engine/scene/node3d.h"

#include <memory>

namespace mervak {

class MeshInstance3D;
struct Material;

class MoggedTag : public Node3D {
public:
    // Where the bar sits in the model's space: level with the eyes, just in front of the face.
    static constexpr glm::dvec3 PLACE{0.0, 3.27, 0.265};
    static constexpr glm::dvec3 BACKING_SIZE{0.8, 0.2375, 0.03125};
    static constexpr glm::dvec2 LETTERING_SIZE{0.75, 0.21};
    // Just outside the backing's faces (its half depth is 0.015625), so the lettering never fights it.
    static constexpr double LETTERING_Z = 0.0167;
    // The game sees Dunvel from behind, so the bar is drawn as if it stood this much nearer: clear of
    // his hair at eye height (0.59 at most) yet behind the litter's fall plane (0.74), so a falling
    // item still passes in front of it. The picture does not move.
    static constexpr float DEPTH_PULL = 0.67f;

    // `logo` is the lettering picture, drawn by the shader "mogged_logo", transparent where it is.
    explicit MoggedTag(std::shared_ptr<Image> logo);

    MeshInstance3D* backing = nullptr;
    MeshInstance3D* lettering_front = nullptr;
    MeshInstance3D* lettering_back = nullptr;
    std::shared_ptr<Material> lettering_material;  // one material for both faces
};

}  // namespace mervak
