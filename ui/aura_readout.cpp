#include "ui/aura_readout.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/node.h"
#include "engine/ui/label.h"

namespace mervak {

namespace {
constexpr const char* MINUS = "\xE2\x88\x92";  // U+2212, the typographic minus

Label* make_text(Control& parent, const char* name) {
    auto* label = parent.make_child<Label>(std::string(), name);
    label->set_mouse_filter(MouseFilter::Ignore);
    label->set_vertical_alignment(VAlign::Center);
    label->set_font_size(24);
    return label;
}
}  // namespace

std::string aura_number_text(std::int64_t value, bool negative) {
    if (value < 0) {
        // The magnitude as unsigned, so the most negative value prints too.
        const auto magnitude = static_cast<std::uint64_t>(-(value + 1)) + 1u;
        return MINUS + std::to_string(magnitude);
    }
    if (value == 0 && negative) return "0";
    return "+" + std::to_string(value);
}

AuraReadout::AuraReadout() : Control("Aura_Readout") {
    set_mouse_filter(MouseFilter::Ignore);
    set_custom_minimum_size({MIN_WIDTH, MIN_HEIGHT});
    value_label_ = make_text(*this, "Value");
    loss_label_ = make_text(*this, "Loss");
    loss_label_->set_font_color(NEGATIVE_COLOR);
    loss_label_->set_visible(false);
    set_values(0, 0);
}

void AuraReadout::set_font(std::shared_ptr<Font> font, int pixel_size) {
    for (Label* label : {value_label_, loss_label_}) {
        label->set_font(font);
        label->set_font_size(pixel_size);
    }
    layout_texts();
}

bool AuraReadout::sliding() const { return slide_tween_ && slide_tween_->is_running(); }

void AuraReadout::set_values(std::int64_t value, std::int64_t loss) {
    // A zero right after a negative value is still a debt: it reads "0" in red, not "+0".
    if (value < 0) zero_is_negative_ = true;
    if (value > 0) zero_is_negative_ = false;
    const bool negative = value < 0 || (value == 0 && zero_is_negative_);
    value_label_->set_text(aura_number_text(value, negative));
    value_label_->set_font_color(negative ? NEGATIVE_COLOR : POSITIVE_COLOR);

    const bool changed = loss != pending_;
    const bool appearing = loss > 0 && pending_ == 0;
    pending_ = loss;

    if (loss > 0) {
        loss_label_->set_text(aura_number_text(-loss, true));
        loss_label_->set_visible(true);
    } else {
        loss_label_->set_visible(false);
    }
    const float target = loss > 0 ? loss_label_->minimum_size().x + GAP : 0.0f;
    // Wide enough for the number wherever the slide is headed, so the row does not jump mid-slide.
    const float width = std::max(MIN_WIDTH, value_label_->minimum_size().x + std::max(slide_, target));
    set_custom_minimum_size({width, MIN_HEIGHT});
    // The row lays it out again only at the end of the frame, after this frame is drawn: grown now,
    // leftwards from the right edge where the row keeps it, the number never shows past its left edge.
    // One not placed yet (no width at all) is left to its first layout.
    if (size().x > 0.0f && size().x < width)
        set_rect({{position().x - (width - size().x), position().y}, {width, size().y}});

    if (changed) {
        if (slide_tween_) slide_tween_->kill();
        slide_tween_.reset();
        if (tree()) {
            slide_tween_ = tree()->create_tween(this);
            slide_tween_->set_parallel(true);
            slide_tween_
                ->tween_property<float>(
                    PropertyKey{this, "slide"}, [this] { return slide_; }, [this](const float& v) { set_slide(v); },
                    target, SLIDE_SECONDS)
                .set_ease(Ease::CubicOut);
            if (appearing) {
                loss_label_->set_modulate(loss_label_->modulate().with_alpha(0.0f));
                Label* loss_text = loss_label_;
                slide_tween_->tween_property<float>(
                    PropertyKey{loss_text, "opacity"}, [loss_text] { return loss_text->modulate().a; },
                    [loss_text](const float& a) { loss_text->set_modulate(loss_text->modulate().with_alpha(a)); },
                    1.0f, SLIDE_SECONDS);
            } else {
                loss_label_->set_modulate(loss_label_->modulate().with_alpha(1.0f));
            }
        } else {
            loss_label_->set_modulate(loss_label_->modulate().with_alpha(1.0f));
            slide_ = target;
        }
    }
    layout_texts();
}

void AuraReadout::reset() {
    if (slide_tween_) slide_tween_->kill();
    slide_tween_.reset();
    zero_is_negative_ = false;
    pending_ = 0;
    set_slide(0.0f);
    set_values(0, 0);
}

void AuraReadout::set_slide(float px) {
    slide_ = px;
    layout_texts();
}

void AuraReadout::layout_texts() {
    const glm::vec2 box = size();
    const float loss_w = loss_label_->minimum_size().x;
    loss_label_->set_rect({{box.x - loss_w, 0.0f}, {loss_w, box.y}});
    const float value_w = value_label_->minimum_size().x;
    value_label_->set_rect({{box.x - slide_ - value_w, 0.0f}, {value_w, box.y}});
}

}  // namespace mervak
