/*
 * Keeps the node tree and gathers its requests for frames. Ownership runs downward through the
 * child lists, while the parent and tree pointers are plain back references that must be updated
 * with every change of place. Adding, removing, reordering, showing or hiding a node asks its
 * tree, if it has one, for a frame.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <atomic>
#include <limits>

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
    // Runs once the child is in the list, so its on_entered_tree hook already sees its parent and
    // siblings.
    raw->set_tree(tree_);
    if (tree_) tree_->request_frame();
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Only direct children are found. The subtree leaves with its node, and a caller that drops
    // the returned pointer destroys it.
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->set_tree(nullptr);
    if (tree_) tree_->request_frame();
    return owned;
}

void Node::move_child(Node* child, std::size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C. Anything
    // past the end means last.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    if (tree_) tree_->request_frame();
}

Node* Node::find(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        // A child's whole subtree is searched before its next sibling, so a deep match there wins
        // over a direct child further on.
        if (Node* hit = c->find(name)) return hit;
    }
    return nullptr;
}

void Node::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    if (tree_) tree_->request_frame();
    on_visibility_changed();
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

ProcessMode Node::effective_process_mode() const {
    // The nearest explicit mode wins, so a Pausable node below an Always one still stops in a
    // pause.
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
    // Children come before the node's own hook, so on_entered_tree finds every descendant already
    // in the tree. Leaving a tree calls no hook.
    for (auto& c : children_) c->set_tree(tree);
    if (tree) on_entered_tree();
}

namespace {
std::uint64_t next_tree_serial() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

SceneTree::SceneTree()
    : tweens_(this), root_(std::make_unique<Node>("root")), serial_(next_tree_serial()),
      frame_due_in_(std::numeric_limits<double>::infinity()) {
    // The root has no parent to attach it, so it gets its tree here.
    root_->set_tree(this);
}

void SceneTree::request_frame_in(double seconds) {
    if (seconds <= 0.0) {
        frame_requested_ = true;
        return;
    }
    // The earliest wish wins: 2.0 and then 0.5 leaves 0.5, and a later 3.0 changes nothing.
    frame_due_in_ = std::min(frame_due_in_, seconds);
}

void SceneTree::hold_frames(const void* owner, bool on) {
    // The owner is only compared by address, so it must release its hold with the same pointer.
    const auto it = std::find(frame_holders_.begin(), frame_holders_.end(), owner);
    if (on && it == frame_holders_.end()) frame_holders_.push_back(owner);
    if (!on && it != frame_holders_.end()) frame_holders_.erase(it);
}

void SceneTree::clear_frame_requests() {
    frame_requested_ = false;
    frame_due_in_ = std::numeric_limits<double>::infinity();
}
SceneTree::~SceneTree() = default;

}  // namespace mervak
