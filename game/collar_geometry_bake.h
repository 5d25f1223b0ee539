#pragma once
// Baking the collar samples and the vest guard cache from the character model, shared by the bake tool
// (tools/bake_collar) and the test that re-bakes and compares with the packaged files.
//
// What the bake reads from the model: the garment meshes "Dunvel_Shirt" (which holds the collar) and
// "Dunvel_Vest". The shirt is built in columns, vertical half-planes through the neck axis (x = 0,
// z = 0); in each column the highest vertex is the collar's fold, its outer edge, and the vertex
// nearest the axis is the body side of the opening. Every second column from the middle of his back
// round to either side of the neck becomes one collar sample.
#include "game/collar_geometry.h"
#include "game/collar_sample.h"
#include "game/vest_guard_cache.h"

#include <optional>
#include <string>
#include <vector>

namespace mervak {

inline constexpr const char* COLLAR_MESH_NAME = "Dunvel_Shirt";
inline constexpr const char* VEST_MESH_NAME = "Dunvel_Vest";
// The vest's lining lies a sixtieth of a unit inside its knit: the guard follows the knit side alone,
// which halves the cache and the memory it takes.
inline constexpr const char* VEST_LINING_MATERIAL = "Vest_Lining";
inline constexpr double FALL_PLANE_Z = -0.48;
inline constexpr int GUARD_RESOLUTION = 60;  // pose cells 1.45 / 60 ~ 0.024 apart, the guard sweep's step

struct BakedCollarData {
    std::vector<CollarSample> samples;
    VestGuardCache cache;
};

// The collar samples of the shirt mesh (empty when it has no columns at the back of the neck).
std::vector<CollarSample> collar_samples_from_shirt(const GarmentMesh& shirt);
// The vest's outline in the fall plane at a pose, model-relative, as point pairs joined into runs and
// thinned where they are straight to within a fraction of a pixel.
std::vector<glm::dvec2> vest_section(const GarmentMesh& vest, double lateral, double pull);
// Everything the game reads, from the model file; one error line naming the file on failure.
std::optional<BakedCollarData> bake_collar_data(const std::string& model_path, int resolution, std::string& error);

}  // namespace mervak
