#pragma once
// Controls that place their children: boxes, centring, margins. A container re-sorts its children at
// the end of the frame after its size, a child's minimum size or a child's visibility changed.
#include "engine/ui/control.h"

namespace mervak {

class Container : public Control {
public:
    explicit Container(std::string name = {});
    // Schedules sort_children() for the end of the frame (once however often it is asked).
    void queue_sort();
    // Places `child` in `r` honouring its size flags (a child that does not fill takes its minimum
    // size, placed at the start, centre or end of `r`).
    static void fit_child_in_rect(Control& child, const Rect2& r);
    // The visible controls it lays out, in order.
    std::vector<Control*> sorted_children() const;
    void sort_now() { sort_pending_ = false; sort_children(); }

protected:
    virtual void sort_children() {}
    void on_resized() override { queue_sort(); }
    void on_entered_tree() override;

private:
    bool sort_pending_ = false;
};

enum class BoxAlignment { Begin, Center, End };

// Children in a row or column, `separation` px apart; children with Expand share the free length by
// their stretch ratios (without going below their minimum), the rest keep their minimum length.
class BoxContainer : public Container {
public:
    BoxContainer(bool vertical, std::string name = {});
    bool vertical() const { return vertical_; }
    float separation() const { return separation_; }
    void set_separation(float px);
    BoxAlignment alignment() const { return alignment_; }
    void set_alignment(BoxAlignment a);
    glm::vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    bool vertical_;
    float separation_ = 4.0f;
    BoxAlignment alignment_ = BoxAlignment::Begin;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
};
class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
};

// Each child at its minimum size, centred (rounded down to whole pixels).
class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = {});
    glm::vec2 minimum_size() const override;

protected:
    void sort_children() override;
};

// Each child fills the rect less the margins.
class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = {});
    void set_margin(Side side, float px);
    void set_margin_all(float px);
    float margin(Side side) const { return margins_[static_cast<int>(side)]; }
    glm::vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    float margins_[4] = {0, 0, 0, 0};
};

}  // namespace mervak
