/*
 * Loads small glTF files and compares what comes out with known contents: the node tree, material,
 * picture, animation, blend shapes and error messages. Most tests take a shared Model from
 * fixture() and turn it into nodes with instantiate(), then look nodes up by name. Meshes and
 * materials belong to the shared model, while blend weights and material overrides belong to one
 * instance. The last test writes its own broken files and reads them without the cache.
 */
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace mervak;

namespace {

const char* kFixture = "tests/scene/fixtures/collar_fixture.glb";

// ASSERT_* only works in functions returning void, so a failed load is recorded here and a null
// pointer still goes back to the caller.
std::shared_ptr<const Model> fixture() {
    std::string error;
    auto m = load_model(kFixture, error);
    EXPECT_TRUE(m) << error;
    return m;
}

void expect_near(const glm::dvec3& a, const glm::dvec3& b, double tol = 1e-6) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Model, ImportsNodeTreeWithNamesAndTransforms) {
    auto model = fixture();
    ASSERT_TRUE(model);
    auto root = instantiate(*model);
    // The instance has a root of its own, named after the file without its extension, above the
    // nodes stored in the file.
    EXPECT_EQ(root->name(), "collar_fixture");
    auto* fixture_root = root->find_as<Node3D>("Fixture_Root");
    auto* collar = root->find_as<MeshInstance3D>("Collar_Mesh");
    ASSERT_TRUE(fixture_root && collar);
    EXPECT_EQ(collar->parent(), fixture_root);
    expect_near(fixture_root->position(), {0, -1.22, 0});
    expect_near(fixture_root->scale(), {2, 2, 2});
    // Turned a quarter about y: its +x now points along world -z.
    expect_near(collar->global_position(), {1.0, -1.22, 0});
    // The quarter turn sends +x to -z and the parent's scale of 2 doubles it, so one local unit
    // ends 2 units along -z from the node.
    expect_near(collar->to_global({1, 0, 0}), {1.0, -1.22, -2.0});

    // Mesh bounds in its own space, and as placed: the quad spans 4 units along world z.
    expect_near(collar->aabb().min, {-1, -1, 0});
    expect_near(collar->aabb().max, {1, 1, 0});
    // Local x of -1..1 becomes world z of -2..2, and local y of -1..1 becomes 2 * y - 1.22, which
    // is -3.22..0.78. The quad is flat, so its world x is 1.0 at both ends.
    const Aabb world = meshes_global_aabb(*root);
    expect_near(world.min, {1.0, -3.22, -2.0});
    expect_near(world.max, {1.0, 0.78, 2.0});
}

TEST(Model, MaterialTextureAndAnimations) {
    auto model = fixture();
    ASSERT_TRUE(model);
    ASSERT_EQ(model->materials.size(), 1u);
    const Material& m = *model->materials[0];
    EXPECT_EQ(m.name, "Shirt");
    EXPECT_TRUE(m.double_sided);
    EXPECT_EQ(m.alpha_mode, AlphaMode::Opaque);
    EXPECT_FLOAT_EQ(m.roughness, 0.8f);
    EXPECT_EQ(m.texture_filter, Material::Filter::Nearest);  // the sampler asks for crisp texels
    ASSERT_TRUE(m.albedo_texture);
    EXPECT_EQ(m.albedo_texture->width, 2);
    // Row 0 is the top of the picture, so y = 1 is the lower row of this two-row texture.
    const std::uint8_t* px = m.albedo_texture->pixel(0, 1);  // bottom-left: blue
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);

    auto root = instantiate(*model);
    auto* player = root->find_as<AnimationPlayer>("AnimationPlayer");
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->has_animation("Idle"));
    EXPECT_DOUBLE_EQ(player->animations[0].length, 1.5);
    player->stop();
    EXPECT_FALSE(player->is_playing());
}

// A picture whose first data chunk is empty (legal, and made by some writers) decodes like any other.
TEST(Model, APictureWhoseFirstDataChunkIsEmptyDecodes) {
    std::string error;
    auto model = load_model("tests/scene/fixtures/empty_idat_fixture.glb", error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->materials.size(), 1u);
    const auto& picture = model->materials[0]->albedo_texture;
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 2);
    ASSERT_EQ(picture->height, 2);
    // RGBA bytes row by row from the top: red and green, then blue and white.
    const std::vector<std::uint8_t> checker = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(picture->rgba, checker);
}

TEST(Model, BlendShapesByNameExtrapolateBeyondOne) {
    auto model = fixture();
    ASSERT_TRUE(model);
    auto root = instantiate(*model);
    auto* collar = root->find_as<MeshInstance3D>("Collar_Mesh");
    ASSERT_TRUE(collar);
    EXPECT_EQ(collar->find_blend_shape("Open"), 0);
    // An unknown name gives -1 from the lookup and false from the setter, so a caller can try
    // shapes that a model may lack.
    EXPECT_EQ(collar->find_blend_shape("Pull_Left"), -1);
    EXPECT_FALSE(collar->set_blend_shape("Pull_Left", 1.0f));

    struct Case {
        float weight;
        float top_right_y, top_left_y;
    };
    // At full weight the shape lifts the top right corner by 1 and the top left by 0.5, and other
    // weights scale that without clamping: 1.45 gives 1 + 1.45 = 2.45 and 1 + 0.725 = 1.725, and
    // -0.5 pushes the corners down.
    const Case cases[] = {{0.0f, 1.0f, 1.0f}, {1.0f, 2.0f, 1.5f}, {1.45f, 2.45f, 1.725f}, {-0.5f, 0.5f, 0.75f}};
    std::vector<glm::vec3> pos;
    for (const auto& c : cases) {
        ASSERT_TRUE(collar->set_blend_shape("Open", c.weight));
        // The same vector is reused for each weight, so the call must start from the undeformed
        // mesh. Adding to the previous result would give 3.45 instead of 2.45 in the third case.
        collar->deformed_positions(0, pos);
        ASSERT_EQ(pos.size(), 4u);
        EXPECT_FLOAT_EQ(pos[2].y, c.top_right_y) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(pos[3].y, c.top_left_y) << "weight " << c.weight;
        // A bottom corner that the shape does not move stays put at every weight.
        EXPECT_FLOAT_EQ(pos[0].y, -1.0f);
    }
}

TEST(Model, InstancesShareMeshesAndKeepTheirOwnWeights) {
    auto a = fixture();
    auto b = fixture();
    EXPECT_EQ(a.get(), b.get());  // loaded once
    auto first = instantiate(*a);
    auto second = instantiate(*a);
    auto* m1 = first->find_as<MeshInstance3D>("Collar_Mesh");
    auto* m2 = second->find_as<MeshInstance3D>("Collar_Mesh");
    EXPECT_EQ(m1->mesh().get(), m2->mesh().get());
    m1->set_blend_shape("Open", 1.0f);
    // The weight set on the first instance must not reach the second, although both draw the same
    // mesh object.
    EXPECT_FLOAT_EQ(m2->blend_shape_value(0), 0.0f);

    auto red = std::make_shared<Material>();
    m1->set_surface_override_material(0, red);
    EXPECT_EQ(m1->surface_material(0), red);
    // Without an override of its own, the second instance still uses the material from the model.
    EXPECT_EQ(m2->surface_material(0), a->materials[0]);
}

TEST(Model, BadFilesGiveOneLineNamingTheFile) {
    namespace fs = std::filesystem;
    // The clock reading makes the folder name differ between runs, so leftovers or a parallel run
    // do not get in the way.
    const fs::path dir = fs::temp_directory_path() / ("mervak_scene_test_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    // A quad whose parts can each be broken. Buffer: 4 positions (48 bytes) + 6 u16 indices.
    const std::string buffer =
        "data:application/octet-stream;base64,"
        "AACAvwAAgL8AAAAAAACAPwAAgL8AAAAAAACAPwAAgD8AAAAAAACAvwAAgD8AAAAAAAABAAIAAAACAAMA";
    // Builds a valid quad file from the right arguments, so each case can break one thing. A
    // non-empty extra must end with a comma, because it is pasted in front of the accessors key.
    auto gltf = [&](const std::string& index_count, const std::string& node_mesh, const std::string& pos_count,
                    const std::string& extra_view = "", const std::string& extra = "") {
        return std::string("{\"asset\":{\"version\":\"2.0\"},\"scenes\":[{\"nodes\":[0]}],") +
               "\"nodes\":[{\"name\":\"N\",\"mesh\":" + node_mesh + "}]," +
               "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}]," +
               "\"buffers\":[{\"byteLength\":60,\"uri\":\"" + buffer + "\"}]," +
               "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":48},{\"buffer\":0,\"byteOffset\":48,\"byteLength\":12}" + extra_view + "]," + extra +
               "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" + pos_count +
               ",\"type\":\"VEC3\",\"min\":[-1,-1,0],\"max\":[1,1,0]}," +
               "{\"bufferView\":1,\"componentType\":5123,\"count\":" + index_count + ",\"type\":\"SCALAR\"}]}";
    };
    struct Case {
        std::string name, content, expected;
    };
    // Each broken count disagrees with the 60-byte buffer or the single mesh: 9 indices need 18
    // bytes where the view has 12, mesh 3 does not exist, and 2 positions are too few for a quad's
    // indices. The picture would end at byte 4040. The truncated header passes its length of 8
    // explicitly, since the string would otherwise stop at the first zero byte.
    const Case cases[] = {
        {"good.gltf", gltf("6", "0", "4"), ""},
        {"short_indices.gltf", gltf("9", "0", "4"), "past the end"},
        {"missing_mesh.gltf", gltf("6", "3", "4"), "names a missing mesh"},
        {"few_positions.gltf", gltf("6", "0", "2"), "index past its last vertex"},
        // A picture whose bytes would lie past the end of the buffer.
        {"picture_outside.gltf",
         gltf("6", "0", "4", R"(,{"buffer":0,"byteOffset":40,"byteLength":4000})",
              R"("images":[{"bufferView":2,"mimeType":"image/png"}],)"),
         "lies outside its buffer"},
        {"garbage.glb", "this is not a model", "not a valid glTF file"},
        {"truncated.glb", std::string("glTF\x02\0\0\0", 8), "not a valid glTF file"},
    };
    for (const auto& c : cases) {
        const fs::path p = dir / c.name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(p, std::ios::binary) << c.content;
        std::string error;
        auto model = load_model_uncached(p.string(), error);
        // An empty expected text marks the case that must load. It shows that the helper's file is
        // valid, so the other failures come from what was broken.
        if (c.expected.empty()) {
            EXPECT_TRUE(model) << error;
            continue;
        }
        EXPECT_FALSE(model) << c.name;
        EXPECT_NE(error.find(p.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    // The caching loader must report a missing file as well.
    EXPECT_FALSE(load_model((dir / "absent.glb").string(), error));
    EXPECT_NE(error.find("absent.glb: cannot be read"), std::string::npos) << error;
    fs::remove_all(dir);
}
