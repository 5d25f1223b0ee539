// The character model and the data baked from it: the closed collar stays clear of the fall plane, the
// cloth stays in its band and moves smoothly (where the game catches, which lanes it opens and how the
// cloth meets an item are checked through the game itself, in tests/game_integration),
// the packaged files are what the bake makes, and damaged files are refused with one clear line.
#include "engine/scene/model.h"
#include "game/collar_geometry.h"
#include "game/collar_geometry_bake.h"
#include "game/collar_sample.h"
#include "game/vest_guard_cache.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <span>

namespace mervak {
namespace {

const glm::dvec3 BASE(0.0, -1.22, 0.0);  // where the game stands the model
// The z of the plane the litter falls in. The face looks toward +z, so the plane stands behind his
// back. BASE moves the model in y only, so the same number serves in world space and in the
// model's own space.
constexpr double FALL_Z = -0.48;

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the packaged collar samples and cloth cache once for the whole suite. The tests share them
// and only read them; one that changed either would change what the later ones see. The paths are
// relative, so the tests must run from the directory that holds assets/.
class DunvelData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto s = load_collar_samples("assets/collar.json", error);
        ASSERT_TRUE(s) << error;
        samples = *s;
        auto c = load_vest_guard_cache("assets/vest_guard_cache.bin", error);
        ASSERT_TRUE(c) << error;
        cache = std::move(*c);
    }

    static inline std::vector<CollarSample> samples;
    static inline VestGuardCache cache;
};

// Closed, the opening hugs the neck well inside the fall plane: nothing falling past him could cross it,
// whatever pull the game asks before it looks for a catch.
TEST_F(DunvelData, ClosedCollarHugsTheNeckInsideTheFallPlane) {
    std::vector<glm::dvec3> rest;
    collar_opening_triangles(samples, 0.0, 0.0, BASE, rest);
    // With no triangles every line below would pass without testing anything, so an empty opening
    // has to fail here.
    ASSERT_FALSE(rest.empty());
    for (double x = -0.8; x <= 0.8; x += 0.05)
        EXPECT_FALSE(nearest_opening_crossing(rest, {x, 4.0, FALL_Z}, {x, -1.0, FALL_Z})) << "x " << x;
}

TEST_F(DunvelData, ClothStaysInItsBandAndMovesSmoothlyBetweenCells) {
    const int r = cache.resolution;
    ASSERT_GE(r, 1);
    // The count is that of a full rectangle of rows, but the loops below visit only the triangle
    // |ix| <= iy. With resolution 1 and width 3, six cells are stored and 1 + 3 = 4 are visited.
    ASSERT_EQ(cache.cell_count(), static_cast<std::size_t>((r + 1) * cache.width));
    double worst_jump = 0.0;
    // The largest distance from the middle of a segment in `from` to the nearest segment in `to`.
    // It is one-sided: cloth that appears only in `to` adds nothing, so the caller measures both
    // ways. An empty `to` leaves best at infinity, which is why empty sections are skipped below.
    auto gap = [](std::span<const glm::dvec2> from, std::span<const glm::dvec2> to) {
        double worst = 0.0;
        for (std::size_t a = 0; a + 1 < from.size(); a += 2) {
            const glm::dvec2 mid = (from[a] + from[a + 1]) * 0.5;
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t b = 0; b + 1 < to.size(); b += 2)
                best = std::min(best, glm::length(mid - nearest_point_on_segment(mid, to[b], to[b + 1])));
            worst = std::max(worst, best);
        }
        return worst;
    };
    for (int iy = 0; iy <= r; ++iy) {
        for (int ix = -iy; ix <= iy; ++ix) {
            const auto cell = cache.section(cache.cell_index(ix, iy));
            for (const glm::dvec2& p : cell) {
                ASSERT_GE(p.y, 0.45) << "cell " << ix << "," << iy;
                ASSERT_LE(p.y, 2.75) << "cell " << ix << "," << iy;
                ASSERT_LE(std::fabs(p.x), 1.8) << "cell " << ix << "," << iy;
            }
            // Once the cloth is well through the fall plane, a step of one cell in pull moves it a few
            // pixels at most (300 pixels per unit). Where it first pierces the plane its cut grows fast
            // whatever the resolution, as any smooth surface's does.
            if (iy < r && iy * 1.45 / r >= 0.7 && !cell.empty()) {
                // Row iy stands for a pull of iy * 1.45 / r. With r = 10 a row is 0.145, so
                // comparing starts at row 5 (0.725) and ends at row 9, whose neighbour is the last
                // row. The same ix always exists there, since |ix| <= iy < iy + 1.
                const auto next = cache.section(cache.cell_index(ix, iy + 1));
                if (!next.empty()) worst_jump = std::max({worst_jump, gap(cell, next), gap(next, cell)});
            }
        }
    }
    std::printf("largest cloth step between neighbouring cells %.4f\n", worst_jump);
    // At 300 pixels per unit, 0.02 is 6 pixels.
    EXPECT_LT(worst_jump, 0.02);
}

// Checks two ways of bending the collar against each other: deform_garment on the drawn mesh and
// collar_outer on the baked samples. Each sample is tied to a mesh vertex by its rest position,
// then both are posed alike and must land within 1e-5 of each other. If they drifted apart, the
// collar seen would no longer be the one that catches.
TEST_F(DunvelData, DrawnCollarIsTheCollarThatCatches) {
    std::string error;
    const auto garment = read_garment_meshes("assets/dunvel.glb", error);
    ASSERT_TRUE(garment) << error;
    const GarmentMesh* shirt = nullptr;
    for (const auto& g : *garment)
        if (g.name == COLLAR_MESH_NAME) shirt = &g;
    ASSERT_NE(shirt, nullptr);
    std::vector<glm::dvec3> shaped;
    // Sideways part and pull: at rest, straight back, the corner where both reach 1.45, and a
    // mixed pull to the other side. The sideways part stays within the pull, as in the cache's
    // grid.
    for (auto [lateral, pull] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.45, 1.45}, {-0.7, 1.2}}) {
        deform_garment(*shirt, lateral, pull, shaped);
        for (const CollarSample& s : samples) {
            double best = std::numeric_limits<double>::infinity();
            std::size_t at = 0;
            for (std::size_t v = 0; v < shirt->positions.size(); ++v) {
                // The search runs over rest positions, and the index it finds is then used on
                // shaped, so deform_garment must keep the vertex order.
                const double d = glm::length(shirt->positions[v] - s.rest);
                if (d < best) best = d, at = v;
            }
            // The index starts at 0 and would name an unrelated vertex if nothing lay close, so
            // the match is proved before it is used.
            ASSERT_LT(best, 1e-5) << "a sample's rest point is not a vertex of the collar";
            EXPECT_LT(glm::length(shaped[at] - collar_outer(s, lateral, pull)), 1e-5) << lateral << ", " << pull;
        }
    }
}

// Walks the model's node tree from its roots, carrying each parent's transform down, and gathers
// bounds and rule breakers from the vertices. No blend shape is applied, so the figures are those
// of the rest pose in the model's own space, without BASE. The checks guard numbers that other
// code holds as constants, such as the eye height 3.27 in MoggedTag::PLACE.
TEST_F(DunvelData, ModelFitsTheGamesFixedFacts) {
    std::string error;
    const auto model = load_model_uncached("assets/dunvel.glb", error);
    ASSERT_TRUE(model) << error;
    int garment = 0, strands = 0;
    Aabb hair, eyes, all;
    // Each holds the name of the last node that broke its rule, so a failure prints the culprit;
    // empty means none did.
    std::string neck_fits = "", clear_of_fall_plane = "";
    std::function<void(int, glm::dmat4)> visit = [&](int index, glm::dmat4 parent) {
        const ModelNode& n = model->nodes[static_cast<std::size_t>(index)];
        const glm::dmat4 m = parent * glm::translate(glm::dmat4(1.0), n.translation) * glm::mat4_cast(n.rotation) *
                             glm::scale(glm::dmat4(1.0), n.scale);
        if (n.mesh >= 0) {
            const Mesh& mesh = *model->meshes[static_cast<std::size_t>(n.mesh)];
            if (mesh.find_blend_shape(BLEND_PULL_BACK_DOWN) >= 0) {
                ++garment;
                EXPECT_GE(mesh.find_blend_shape(BLEND_PULL_LEFT), 0) << n.name;
                EXPECT_GE(mesh.find_blend_shape(BLEND_PULL_RIGHT), 0) << n.name;
            }
            if (n.name.find("Hair_Strands") != std::string::npos) ++strands;
            for (const Surface& s : mesh.surfaces) {
                for (const glm::vec3& v : s.positions) {
                    const glm::dvec3 p(m * glm::dvec4(glm::dvec3(v), 1.0));
                    all.expand(p);
                    if (n.name == "Dunvel_Hair_Cropped_Silhouette") hair.expand(p);
                    if (n.name == "Dunvel_Eyes") eyes.expand(p);
                    // The spiked collar's band (inner semi-axes 0.213 x 0.186, heights 2.732 .. 2.832).
                    if (p.y >= 2.732 && p.y <= 2.832 && std::pow(p.x / 0.213, 2) + std::pow(p.z / 0.186, 2) >= 1.0)
                        neck_fits = n.name;
                    // The limit is -0.48 + 0.05 = -0.43, so above height 1.9 a vertex at z -0.45
                    // is reported although it has not reached the plane. Lower parts are not
                    // tested.
                    if (p.y > 1.9 && p.z <= FALL_Z + 0.05) clear_of_fall_plane = n.name;
                }
            }
        }
        for (int c : n.children) visit(c, m);
    };
    for (int root : model->roots) visit(root, glm::dmat4(1.0));
    EXPECT_EQ(garment, 2);
    EXPECT_GE(strands, 1);
    ASSERT_FALSE(hair.empty());
    EXPECT_NEAR(hair.max.y, 3.6, 0.06) << "head top";
    ASSERT_FALSE(eyes.empty());
    EXPECT_NEAR(eyes.center().y, 3.27, 0.02);
    EXPECT_GT(eyes.min.z, 0.15) << "the eyes are on the face side, +z";
    EXPECT_EQ(neck_fits, "") << "crosses the spiked collar's ring";
    EXPECT_EQ(clear_of_fall_plane, "") << "at rest he must stay in front of the fall plane";
    EXPECT_LT(all.max.x - all.min.x, 1.67) << "he fits the width of the view";
}

// Bakes afresh from the model and compares the bytes, so after a change to the model, the bake's
// results or GUARD_RESOLUTION the packaged files must be made again. This needs the bake to give
// the same bytes on each run.
TEST(DunvelBake, PackagedFilesAreWhatTheBakeMakes) {
    std::string error;
    const auto baked = bake_collar_data("assets/dunvel.glb", GUARD_RESOLUTION, error);
    ASSERT_TRUE(baked) << error;
    const std::string json = collar_samples_json(baked->samples);
    const auto committed_json = read_bytes("assets/collar.json");
    EXPECT_TRUE(std::equal(json.begin(), json.end(), committed_json.begin(), committed_json.end()))
        << "assets/collar.json is stale: run tools/assets/dunvel/make.sh";
    EXPECT_EQ(encode_vest_guard_cache(baked->cache), read_bytes("assets/vest_guard_cache.bin"))
        << "assets/vest_guard_cache.bin is stale: run tools/assets/dunvel/make.sh";
}

TEST(VestGuardCacheFile, DamagedFilesAreRefusedWithOneLine) {
    VestGuardCache small;
    small.reset(1, 3);
    // Values a float holds exactly, so the stored points compare equal.
    const std::vector<std::vector<glm::dvec2>> cells = {
        {}, {{0.0, 1.0}, {0.5, 1.25}}, {}, {}, {{-0.25, 2.0}, {0.25, 2.125}, {0.25, 2.125}, {0.375, 0.5}}, {}};
    // Empty cells are appended too: resolution 1 and width 3 call for (1 + 1) * 3 = 6 cells.
    for (const auto& cell : cells) small.append_cell(cell);
    const auto good = encode_vest_guard_cache(small);
    std::string error;
    const auto back = decode_vest_guard_cache(good, "cache.bin", error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->cell_count(), cells.size());
    // Every cell reads back as it was made, its bins included (offsets rebased onto the cell's own).
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const auto section = back->section(c);
        EXPECT_TRUE(std::ranges::equal(section, cells[c])) << "cell " << c;
        std::vector<std::uint32_t> expected_offsets;
        std::vector<std::uint16_t> expected_segments;
        bin_guard_section(cells[c], expected_offsets, expected_segments);
        const auto offsets = back->bin_offsets(c);
        ASSERT_EQ(offsets.size(), expected_offsets.size());
        for (std::size_t k = 0; k < offsets.size(); ++k)
            EXPECT_EQ(offsets[k] - offsets[0], expected_offsets[k]) << "cell " << c << " bin " << k;
        // bin_segments is one list for the whole cache. offsets[0] is where this cell's share
        // starts and offsets.back() is where it ends.
        EXPECT_TRUE(std::ranges::equal(std::span(back->bin_segments).subspan(offsets[0], offsets.back() - offsets[0]),
                                       expected_segments)) << "cell " << c;
    }
    // The tall segment reaches from bin 1 to bin 19: every bin its height (widened by the reach) touches.
    const auto tall = back->bin_offsets(4);
    // Bin k lists the entries from tall[k] up to tall[k + 1], so two equal offsets mean an empty
    // bin.
    EXPECT_EQ(tall[1] - tall[0], 0u);
    EXPECT_EQ(tall[2] - tall[1], 1u) << "bin 1 holds the tall segment only";
    // Segment numbers count within the cell: 1 is its second pair, (0.25, 2.125) to (0.375, 0.5),
    // even though cell 1 stored a segment earlier.
    EXPECT_EQ(back->bin_segments[tall[1]], 1u);

    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* says;
    } cases[] = {
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "wrong magic"},
        {"newer version", [](auto& b) { b[4] = 2; }, "format version 2"},
        {"truncated", [](auto& b) { b.pop_back(); }, "does not match its header"},
        {"extra byte", [](auto& b) { b.push_back(0); }, "does not match its header"},
        {"too short", [](auto& b) { b.resize(10); }, "too short"},
        {"wrong cell count", [](auto& b) { b[16] = 5; }, "cells"},
        {"checksum", [](auto& b) { b[28] ^= 0x40; }, "checksum"},
        {"damaged body", [](auto& b) { b[b.size() - 3] ^= 0xff; }, "damaged"},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.damage(bytes);
        // Clearing keeps a message left by the case before from passing for this one's.
        error.clear();
        EXPECT_FALSE(decode_vest_guard_cache(bytes, "cache.bin", error)) << c.what;
        // rfind with position 0 can match only at the very start, so this asks that the message
        // begin with the file's name.
        EXPECT_EQ(error.rfind("cache.bin: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
    EXPECT_FALSE(load_vest_guard_cache("assets/no_such_cache.bin", error));
    EXPECT_NE(error.find("assets/no_such_cache.bin"), std::string::npos);
}

TEST(CollarSampleFile, MalformedListsAreRefusedWithOneLine) {
    const std::string one = R"({"rest":[0,2.7,-0.2],"left":[-0.1,0,0],"right":[0.1,0,0],"pull":[0,-0.2,-0.6],"inner":[0,2.6,-0.15]})";
    std::string error;
    const auto two = parse_collar_samples("[" + one + "," + one + "]", "collar.json", error);
    ASSERT_TRUE(two) << error;
    EXPECT_EQ((*two)[1].pull, glm::dvec3(0, -0.2, -0.6));
    EXPECT_EQ(parse_collar_samples(collar_samples_json(*two), "collar.json", error)->size(), 2u) << "writer and reader agree";
    {  // values far beyond a collar's size still make a file that reads back as written
        std::vector<CollarSample> wild(2);
        wild[0].rest = {1e300, -1.7976931348623157e308, 123456789.25};
        wild[1].pull = {-2.5e-7, 4.0000004, -9.87654321e12};
        const auto back = parse_collar_samples(collar_samples_json(wild), "collar.json", error);
        ASSERT_TRUE(back) << error;
        // The y value is the lowest finite double, so text rounded any further from zero could
        // read back as infinity.
        EXPECT_EQ((*back)[0].rest, glm::dvec3(1e300, -1.7976931348623157e308, 123456789.25));
        // The writer rounds small digits away: -2.5e-7 comes back as 0 and 4.0000004 as 4. A
        // negative zero would pass too, since it compares equal to 0.
        EXPECT_EQ((*back)[1].pull, glm::dvec3(0.0, 4.0, -9.87654321e12));
    }

    const struct {
        // A std::string, since most of the texts are joined from `one` at run time; a plain
        // pointer into such a temporary would dangle.
        std::string text;
        const char* says;
    } cases[] = {
        {"[" + one, "not valid JSON"},
        {"{}", "expected an array"},
        {"[" + one + "]", "at least 2"},
        {"[" + one + ", 3]", "sample 1 is not an object"},
        {R"([{"rest":[0,1,2]},)" + one + "]", "sample 0 needs \"left\""},
        {"[" + one + R"(, {"rest":[0,1],"left":[0,0,0],"right":[0,0,0],"pull":[0,0,0],"inner":[0,0,0]}])",
         "sample 1 needs \"rest\""},
        {"[" + one + R"(, {"rest":[0,"a",1],"left":[0,0,0],"right":[0,0,0],"pull":[0,0,0],"inner":[0,0,0]}])",
         "sample 1 needs \"rest\""},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(parse_collar_samples(c.text, "collar.json", error)) << c.text;
        EXPECT_EQ(error.rfind("collar.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_FALSE(load_collar_samples("assets/no_such_collar.json", error));
    EXPECT_NE(error.find("assets/no_such_collar.json"), std::string::npos);
}

}  // namespace
}  // namespace mervak
