#pragma once
// A light from infinitely far away: its light travels along the node's -z axis. No shadows.
// A world is lit by its first two visible directional lights (in tree order); more are ignored.
#include "engine/scene/node3d.h"

namespace mervak {

class DirectionalLight3D : public Node3D {
public:
    explicit DirectionalLight3D(std::string name = "DirectionalLight3D") : Node3D(std::move(name)) {}

    glm::vec3 color{1.0f};  // sRGB-encoded
    float energy = 1.0f;
    bool shadows = false;   // always false here; kept so the scene can say so

    // Unit direction the light travels in, world space.
    glm::dvec3 direction() const;
};

}  // namespace mervak
