#pragma once
// Holds the names and lengths of a model's animations. This game never plays them: the player is
// there so that the scene can find it and stop it, and nothing moves unless someone asks.
#include "engine/core/node.h"

#include <string>
#include <vector>

namespace mervak {

struct AnimationInfo {
    std::string name;
    double length = 0.0;  // seconds
};

class AnimationPlayer : public Node {
public:
    explicit AnimationPlayer(std::string name = "AnimationPlayer") : Node(std::move(name)) {}

    std::vector<AnimationInfo> animations;

    bool has_animation(const std::string& name) const {
        for (const auto& a : animations)
            if (a.name == name) return true;
        return false;
    }
    bool is_playing() const { return playing_; }
    void stop() { playing_ = false; }

private:
    bool playing_ = false;  // nothing here plays; imported players start stopped
};

}  // namespace mervak
