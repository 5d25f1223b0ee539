/*
 * Checks an orthographic camera against positions and pixel counts worked out by hand. GameCamera
 * builds the aimed, fitted camera that most of these tests start from. The others set up a bare
 * camera or a small tree of nodes directly. World points go to pixels through unproject_position
 * and come back through project_position, so an error in one direction shows up against the other
 * as well as against the fixed numbers.
 */
#include "engine/scene/camera3d.h"

#include <gtest/gtest.h>

using namespace mervak;

namespace {

constexpr double kTol = 1e-9;
const glm::dvec3 kCameraBase(0.0, 4.4, -9.0);

// The game's camera: aimed from its base at (0, 2.6, 0), fitted to a viewport at 300 px per unit.
struct GameCamera {
    // Must stay declared before cam: members initialise in this order, and cam is created as a
    // child of root.
    Node3D root;
    Camera3D* cam;
    GameCamera(double w, double h) : cam(root.make_child<Camera3D>()) {
        cam->look_at_from_position(kCameraBase, {0.0, 2.6, 0.0});
        cam->viewport_size = {w, h};
        // Keeps 540 px equal to 1.8 units, so the scale is 300 px per unit at any width: 501 px
        // gives 1.67 units across.
        cam->size = 1.8 * w / 540.0;
        // Depends on size and viewport_size, so both must be set by now. For 501 x 924 it gives
        // 1.67 * 924 / 501 = 3.08.
        const double visible = cam->visible_height();
        const glm::dvec3 up = cam->global_basis()[1];
        // Slides the camera along its own up axis, which leaves the aim unchanged. The bottom edge
        // then lies at (visible - 3.5) / 2 - 0.12 - visible / 2 = -1.87 from the base line of
        // sight, because the visible height cancels out.
        cam->set_position(kCameraBase + up * ((visible - 3.5) * 0.5 - 0.12));
    }
};

void expect_near(const glm::dvec3& a, const glm::dvec3& b, double tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Camera3D, PhoneSizedViewportKeepsThreeHundredPixelsPerUnit) {
    GameCamera g(501, 924);
    EXPECT_NEAR(g.cam->size, 1.67, kTol);
    EXPECT_NEAR(g.cam->visible_height(), 3.08, kTol);
    const glm::dmat3 b = g.cam->global_basis();
    // (3.08 - 3.5) * 0.5 - 0.12 = -0.33, measured along the camera's up axis.
    EXPECT_NEAR(glm::dot(g.cam->position() - kCameraBase, b[1]), -0.33, kTol);

    // Screen right is world -x; one world unit along the right axis is 300 px.
    const glm::dvec3 ahead = kCameraBase + (-b[2]) * 5.0;
    const glm::dvec2 a = g.cam->unproject_position(ahead);
    const glm::dvec2 r = g.cam->unproject_position(ahead + glm::dvec3(-1, 0, 0));
    EXPECT_NEAR(r.x - a.x, 300.0, 1e-6);
    EXPECT_NEAR(r.y - a.y, 0.0, 1e-6);
    // The bottom edge lies 1.87 below the line of sight through the base, whatever the height.
    for (double h : {924.0, 1848.0, 600.0}) {
        GameCamera t(501, h);
        const glm::dvec2 bottom = t.cam->unproject_position(ahead - t.cam->global_basis()[1] * 1.87);
        EXPECT_NEAR(bottom.y, h, 1e-6) << "height " << h;
    }
}

TEST(Camera3D, ViewingDirectionAndAxesOfTheGameCamera) {
    GameCamera g(540, 960);
    EXPECT_NEAR(g.cam->size, 1.8, kTol);
    const glm::dmat3 b = g.cam->global_basis();
    expect_near(b[0], {-1, 0, 0});
    // From the base (0, 4.4, -9) to the target (0, 2.6, 0) is (0, -1.8, 9). The later slide along
    // up does not change it.
    expect_near(-b[2], glm::normalize(glm::dvec3(0, -1.8, 9)));
    expect_near(b[1], glm::normalize(glm::dvec3(0, 9, 1.8)));
    // The projection is orthographic, so a pixel far from the middle still gets a ray parallel to
    // the viewing direction.
    expect_near(g.cam->project_ray_normal({10, 20}), -b[2]);
}

TEST(Camera3D, ProjectionsRoundTrip) {
    GameCamera g(501, 924);
    struct Case {
        glm::dvec2 px;
        double depth;
    };
    // The second pixel is the exact middle of 501 x 924. The last lies outside the viewport, where
    // the mapping must go on linearly instead of clamping.
    const Case cases[] = {{{0, 0}, 1.0}, {{250.5, 462}, 9.2}, {{501, 924}, 0.3}, {{-40, 1200}, 20.0}};
    for (const auto& c : cases) {
        const glm::dvec3 w = g.cam->project_position(c.px, c.depth);
        const glm::dvec2 back = g.cam->unproject_position(w);
        EXPECT_NEAR(back.x, c.px.x, 1e-7);
        EXPECT_NEAR(back.y, c.px.y, 1e-7);
        // The ray through the pixel passes through that world point.
        const glm::dvec3 o = g.cam->project_ray_origin(c.px);
        const glm::dvec3 n = g.cam->project_ray_normal(c.px);
        EXPECT_NEAR(glm::length(n), 1.0, kTol);
        // The ray starts on the near plane while depth is measured from the eye, so z_near has to
        // come off the distance travelled.
        expect_near(o + n * (c.depth - g.cam->z_near), w, 1e-7);
    }
    // The middle of the viewport is straight ahead of the eye.
    const glm::dvec3 mid = g.cam->project_position({250.5, 462}, 2.0);
    expect_near(mid, g.cam->global_position() - g.cam->global_basis()[2] * 2.0, 1e-9);
}

TEST(Camera3D, ViewOffsetsShiftEveryProjectionWithoutMovingTheNode) {
    GameCamera g(501, 924);
    const glm::dvec3 point(0.1, 2.0, -0.48);
    const glm::dvec2 before = g.cam->unproject_position(point);
    const glm::dvec3 node_pos = g.cam->global_position();
    g.cam->h_offset = 0.006;
    g.cam->v_offset = -0.004;
    const glm::dvec2 after = g.cam->unproject_position(point);
    // Moving the eye right by 0.006 moves the picture 1.8 px left; down by 0.004, 1.2 px up.
    EXPECT_NEAR(after.x - before.x, -1.8, 1e-6);
    // Pixel y grows downwards, so a picture that moves up has a smaller y: -0.004 * 300 = -1.2.
    EXPECT_NEAR(after.y - before.y, -1.2, 1e-6);
    expect_near(g.cam->global_position(), node_pos);
    // Going back from the shifted pixel must use the same offsets; if only one direction applied
    // them, the round trip would miss by 1.8 and 1.2 px.
    const glm::dvec3 w = g.cam->project_position(after, 4.0);
    const glm::dvec2 back = g.cam->unproject_position(w);
    EXPECT_NEAR(back.x, after.x, 1e-7);
    EXPECT_NEAR(back.y, after.y, 1e-7);
}

TEST(Camera3D, PreviewCameraAndBehindTest) {
    // An offscreen preview: 2 x 2 units at (0, 0, 3) looking along -z, 144 px square.
    Camera3D cam;
    cam.set_position({0, 0, 3});
    cam.size = 2.0;
    cam.viewport_size = {144, 144};
    EXPECT_NEAR(cam.visible_height(), 2.0, kTol);
    // 144 px over 2 units is 72 px per unit, so the corners one unit from the centre land exactly
    // on the viewport's corners.
    const glm::dvec2 tl = cam.unproject_position({-1, 1, 0});
    const glm::dvec2 br = cam.unproject_position({1, -1, 0});
    EXPECT_NEAR(tl.x, 0.0, 1e-9);
    EXPECT_NEAR(tl.y, 0.0, 1e-9);
    EXPECT_NEAR(br.x, 144.0, 1e-9);
    EXPECT_NEAR(br.y, 144.0, 1e-9);
    EXPECT_FALSE(cam.is_position_behind({0, 0, 0}));
    EXPECT_TRUE(cam.is_position_behind({0, 0, 4}));
}

TEST(Camera3D, FindsTheCurrentCamera) {
    Node root;
    auto* a = root.make_child<Camera3D>("A");
    auto* holder = root.make_child<Node3D>("Holder");
    auto* b = holder->make_child<Camera3D>("B");
    // With nothing marked by the test yet, the search settles on A, the first camera in the tree.
    EXPECT_EQ(find_current_camera(root), a);
    b->current = true;
    // A marked camera wins over an earlier one, even when it sits deeper in the tree.
    EXPECT_EQ(find_current_camera(root), b);
    Node empty;
    EXPECT_EQ(find_current_camera(empty), nullptr);
}
