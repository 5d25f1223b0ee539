#pragma once
// Dunvel's spiked leather collar, built entirely in code so it fits his neck exactly: an oxblood
// band lathed round an ellipse at neck height, eleven silver spikes on little base rings (the twelfth
// place, at his throat, is where the buckle sits) and a five-bar buckle. It lives in the character
// model's own space: add it as a child of the model, unmoved. Nothing of it casts a shadow.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"

namespace mervak {

class Mesh;
class MultiMeshInstance3D;
struct Material;

class SpikedCollar : public Node3D {
public:
    static constexpr const char* BAND_COLOR = "8b0000";  // oxblood
    // The ring's centre and semi-axes (along x, along z), fitted to the neck of assets/dunvel.glb:
    // the neck there is an ellipse of 0.180 x 0.155 centred 0.016 toward the face, and the band's
    // inside stands 2 mm clear of it; at the back its lower edge tucks just inside the shirt collar.
    static constexpr glm::dvec3 CENTER{0.0, 2.775, 0.016};
    static constexpr glm::dvec2 RADII{0.194, 0.169};
    static constexpr int SEGMENTS = 64;
    // The band's cross-section, (radial offset, height) walked round: a strip 0.012 thick inside the
    // ellipse and 0.1 high, with chamfered edges.
    static constexpr int PROFILE_POINTS = 8;
    static constexpr int SPIKE_PLACES = 12;
    static constexpr int BUCKLE_PLACE = 3;  // +z: his throat

    SpikedCollar();

    // The band: (SEGMENTS + 1) rings of PROFILE_POINTS vertices (the last ring repeats the first angle,
    // so the seam has its own vertices), outward normals, SEGMENTS x PROFILE_POINTS x 2 triangles.
    static std::shared_ptr<Mesh> _band_mesh();
    // The transforms of the spikes and of their base rings, one per spike place but the buckle's.
    static std::vector<glm::dmat4> spike_poses();
    static std::vector<glm::dmat4> ring_poses();
    static std::vector<glm::dmat4> buckle_poses();

private:
    // One instanced child named `label` drawing `mesh` once per pose, shadows off.
    MultiMeshInstance3D* _batch(std::string label, std::shared_ptr<const Mesh> mesh,
                                std::shared_ptr<Material> material, std::vector<glm::dmat4> poses);
};

}  // namespace mervak
