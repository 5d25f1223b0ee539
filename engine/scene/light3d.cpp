/*
 * Derives a light's travel direction from its node's world basis, whose columns are normalised.
 */
#include "engine/scene/light3d.h"

namespace mervak {

glm::dvec3 DirectionalLight3D::direction() const { return -global_basis()[2]; }

}  // namespace mervak
