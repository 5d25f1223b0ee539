#include "engine/core/node.h"

#include <algorithm>

namespace mervak {

Node::Node(std::string name) : name_(std::move(name)) {}
Node::~Node() = default;

void Node::attach(std::unique_ptr<Node> child) {
    if (!child) return;
    if (child->parent_) {
        auto owned = child->parent_->remove_child(child.get());
        owned.release();  // `child` already owns it
    }
    child->parent_ = this;
    Node* raw = child.get();
    children_.push_back(std::move(child));
    raw->set_tree(tree_);
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->set_tree(nullptr);
    return owned;
}

void Node::move_child(Node* child, std::size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

Node* Node::find(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* hit = c->find(name)) return hit;
    }
    return nullptr;
}

void Node::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    on_visibility_changed();
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

ProcessMode Node::effective_process_mode() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->process_mode_ != ProcessMode::Inherit) return n->process_mode_;
    return ProcessMode::Pausable;
}

bool Node::can_process() const {
    if (!tree_ || !tree_->paused()) return true;
    return effective_process_mode() == ProcessMode::Always;
}

void Node::set_tree(SceneTree* tree) {
    tree_ = tree;
    for (auto& c : children_) c->set_tree(tree);
    if (tree) on_entered_tree();
}

SceneTree::SceneTree() : tweens_(this), root_(std::make_unique<Node>("root")) { root_->set_tree(this); }
SceneTree::~SceneTree() = default;

}  // namespace mervak
