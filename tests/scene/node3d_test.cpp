/*
 * Pins down the transform rules of 3D nodes: the order of Euler turns, how parents combine with
 * children, how a matrix splits back into its parts, and how a node is aimed. Expected vectors are
 * worked out by hand, and angles are given in degrees through deg() because the nodes take
 * radians. Lights serve as the aimed nodes, since their direction() exposes the -z axis directly.
 */
#include "engine/scene/light3d.h"
#include "engine/scene/node3d.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

using namespace mervak;

namespace {
double deg(double d) { return d * glm::pi<double>() / 180.0; }

void expect_near(const glm::dvec3& a, const glm::dvec3& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Node3D, EulerAnglesApplyZThenXThenY) {
    // Each case: angles, a local vector and where it must end up.
    struct Case {
        glm::dvec3 euler, local, expected;
    };
    const double s = std::sqrt(0.5);
    // In the last case, turning about y first would leave +y where it is, and the x turn would
    // then send it to (0, 0, 1) instead of (s, 0, s).
    const Case cases[] = {
        {{0, deg(90), 0}, {1, 0, 0}, {0, 0, -1}},
        {{deg(90), 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, deg(90)}, {1, 0, 0}, {0, 1, 0}},
        // z first (x -> y), then x (y -> z), then y (z -> x).
        {{deg(90), deg(90), deg(90)}, {1, 0, 0}, {1, 0, 0}},
        // x first would give a different answer: this catches a swapped order.
        {{deg(90), deg(45), 0}, {0, 1, 0}, {s, 0, s}},
    };
    for (const auto& c : cases) {
        Node3D n;
        n.set_rotation(c.euler);
        // The zero w turns the vector as a direction, leaving any translation out.
        expect_near(glm::dvec3(n.transform() * glm::dvec4(c.local, 0.0)), c.expected);
    }
}

TEST(Node3D, TurnedLightTravelsAlongItsMinusZ) {
    DirectionalLight3D light;
    light.set_rotation({deg(-25), deg(-35), 0});
    const glm::dvec3 d = light.direction();
    // The x turn takes -z to (0, -0.42, -0.91), then the y turn of -35 degrees swings that to
    // (0.52, -0.42, -0.74). The expected values have two decimals, hence the wide tolerance.
    EXPECT_NEAR(d.x, 0.52, 0.005);
    EXPECT_NEAR(d.y, -0.42, 0.005);
    EXPECT_NEAR(d.z, -0.74, 0.005);
}

TEST(Node3D, EulerReadBackMatchesWhatWasSet) {
    // The x angles stay inside -90..90 degrees, where the angles can be recovered uniquely. At
    // exactly 90 the y and z turns share an axis and only their combination is known.
    const glm::dvec3 cases[] = {{deg(70), deg(-15), deg(-10)}, {deg(-12), deg(22), deg(-12)},
                                {0, deg(179), 0}, {deg(-89), deg(30), deg(120)}};
    for (const auto& e : cases) {
        Node3D n;
        n.set_rotation(e);
        expect_near(n.rotation(), e, 1e-9);
    }
}

TEST(Node3D, GlobalTransformsPassThroughPlainNodes) {
    Node3D root("Root");
    root.set_position({0, -1.22, 0});
    root.set_scale(2.0);
    auto* group = root.make_child<Node>("Group");  // not 3D: passes the transform through
    auto* child = group->make_child<Node3D>("Child");
    child->set_position({1, 0, 0});
    child->set_rotation({0, deg(90), 0});
    expect_near(child->global_position(), {2, -1.22, 0});
    expect_near(child->to_global({1, 0, 0}), {2, -1.22, -2});
    expect_near(child->to_local({2, -1.22, -2}), {1, 0, 0});

    child->set_global_position({0, 0, 0});
    // The parent's shift and scale have to be undone: (0 + 1.22) / 2 = 0.61.
    expect_near(child->position(), {0, 0.61, 0});
    expect_near(child->global_position(), {0, 0, 0});
}

TEST(Node3D, TransformDecompositionKeepsScaleAndTurn) {
    Node3D a;
    a.set_position({1, 2, 3});
    a.set_rotation({deg(10), deg(20), deg(30)});
    // Small, unequal scales: each axis has to be brought back to unit length before angles are
    // read, or the rotation comes out wrong.
    a.set_scale({0.08, 0.008, 0.01});
    Node3D b;
    b.set_transform(a.transform());
    expect_near(b.position(), a.position());
    expect_near(b.scale(), a.scale());
    expect_near(b.rotation(), a.rotation(), 1e-9);
}

TEST(Node3D, LookAtAimsMinusZAndIgnoresDegenerateTargets) {
    DirectionalLight3D light;
    light.look_at_from_position({4, 5, -3}, {0, 1.5, 0});
    expect_near(light.direction(), glm::normalize(glm::dvec3(-4, -3.5, 3)));
    expect_near(light.global_position(), {4, 5, -3});
    const glm::dquat before = light.quaternion();
    // A zero-length direction, or one parallel to up, leaves the sideways axis undefined. The call
    // must then keep the old rotation, which is why the comparison below is exact.
    light.look_at({4, 5, -3});  // its own position
    light.look_at({4, 9, -3});  // straight along up
    EXPECT_EQ(light.quaternion(), before);
}
