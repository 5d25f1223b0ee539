#pragma once
// The kinds of litter and the record of one item. A kind is an index 0..8 into the parallel lists
// below; kind 3 is the grenade, and the three cola cans share one statistics counter.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <string_view>

namespace mervak {

class Node3D;

inline constexpr int ITEM_KIND_COUNT = 9;
inline constexpr int GRENADE_KIND = 3;

inline constexpr std::string_view CAP_SCENE = "assets/pen_cap.glb";
inline constexpr std::array<std::string_view, ITEM_KIND_COUNT> ITEM_SCENES = {
    CAP_SCENE,
    "assets/coin.glb",
    "assets/apple_core.glb",
    "assets/grenade.glb",
    "assets/coke_can_1.glb",
    "assets/coke_can_2.glb",
    "assets/coke_can_3.glb",
    "assets/paper_ball.glb",
    "assets/purina_one.glb",
};
// The phone layout's lighter pouch.
inline constexpr std::string_view ANDROID_PURINA_SCENE = "assets/purina_one_android.glb";
inline constexpr std::array<double, ITEM_KIND_COUNT> ITEM_SCALES = {0.7, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3};
inline constexpr std::array<std::string_view, ITEM_KIND_COUNT> ITEM_STAT_KEYS = {
    "cap", "coin", "apple", "grenade", "cola", "cola", "cola", "paper", "purina"};
// What a wave may pick at random: everything but the grenade.
inline constexpr std::array<int, 8> SAFE_ITEMS = {0, 1, 2, 4, 5, 6, 7, 8};

// Every item falls in this plane, just behind Dunvel's back.
inline constexpr double FALL_Z = -0.48;

enum class LitterState { idle, falling, sinking };

// One item: shown while it falls or sinks, hidden and waiting in the pool while idle.
struct Litter {
    Node3D* node = nullptr;
    int kind = 0;
    LitterState state = LitterState::idle;
    double sink_time = 0.0;
    double along = 0.5;
    double across = 0.5;
    double entry_pull = 1.0;
    glm::dvec3 entry_error{0.0};
    bool deflected = false;
    double radius = 0.1;
    glm::dvec2 rebound{0.0};
};

// The collision radius of a kind from its model: the farthest mesh-box corner from the model's origin
// (the root's own transform left out), times the kind's scale and 0.6, within 0.025 .. 0.075.
double item_radius_of(const Node3D& root, double scale);

}  // namespace mervak
