#pragma once
// A section of the HUD that folds away: one vertical box, `content`, that its owner fills. Folding
// slides the content up 8 px and fades it out while the fold's height shrinks with it, so the rows
// below move up; the content keeps its full height throughout and the fold cuts off what lies outside
// its own rectangle. Below a reveal of 0.001 the content is hidden, so nothing in it can be pressed.
// The fold and its box take no pointer input themselves; the controls inside them do.
//
//   auto* fold = column->make_child<HudFold>("Score_Fold");
//   fold->content().make_child<Label>("Поймано: 0");
//   fold->set_collapsed(true);          // animated, 0.26 s
//   fold->set_collapsed(false, false);  // open at once
#include <memory>
#include <string>

#include "engine/ui/container.h"

namespace mervak {

class Tween;

class HudFold : public Control {
public:
    static constexpr double REVEAL_SECONDS = 0.26;
    static constexpr float SLIDE = 8.0f;  // px the content rises as the fold closes

    explicit HudFold(std::string name = {});

    VBoxContainer& content() { return *content_; }
    const VBoxContainer& content() const { return *content_; }

    // The state last asked for; it changes at once, not when the animation ends.
    bool collapsed() const { return collapsed_; }
    // Folded (true) or open (false). Animated: from wherever the reveal stands, over 0.26 s with a
    // cubic ease-in-out, also while the game is paused; a running fold stops where it is first.
    void set_collapsed(bool value, bool animated = true);

    // How far the fold is open, 0 to 1; setting it lays the fold out again.
    double reveal() const { return reveal_; }
    void set_reveal(double value);
    bool animating() const;

    // The content's width and its height times the reveal.
    glm::vec2 minimum_size() const override;

protected:
    void on_resized() override { layout(); }

private:
    void layout();

    VBoxContainer* content_ = nullptr;
    bool collapsed_ = false;
    double reveal_ = 1.0;
    std::shared_ptr<Tween> animation_;
};

}  // namespace mervak
