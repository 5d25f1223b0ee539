#pragma once
// The scene tree: named nodes owning their children. 3D nodes (engine/scene) and interface
// controls (engine/ui) both derive from Node, so one pause and one name lookup serve the whole scene.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/deferred.h"
#include "engine/core/tween.h"

namespace mervak {

class SceneTree;

// Whether a node runs while the game is paused. Inherit takes the parent's mode; the root's
// inherited mode is Pausable.
enum class ProcessMode { Inherit, Pausable, Always };

class Node {
public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // Takes ownership; returns the child typed as given, for chaining.
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        attach(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    template <class T, class... Args>
    T* make_child(Args&&... args) {
        return add_child(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Detaches and returns the child (nullptr if it is not ours).
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, std::size_t index);

    // First node named `name` anywhere below this one (depth first, in child order).
    Node* find(std::string_view name) const;
    template <class T>
    T* find_as(std::string_view name) const { return dynamic_cast<T*>(find(name)); }

    bool visible() const { return visible_; }
    void set_visible(bool v);
    // Visible and every ancestor visible.
    bool is_visible_in_tree() const;

    ProcessMode process_mode() const { return process_mode_; }
    void set_process_mode(ProcessMode mode) { process_mode_ = mode; }
    // The mode after resolving Inherit up the tree.
    ProcessMode effective_process_mode() const;
    // True unless the tree is paused and this node does not keep running.
    bool can_process() const;

    SceneTree* tree() const { return tree_; }

    // Expires when the node is destroyed; animations bound to the node watch it.
    std::weak_ptr<void> lifetime_token() const {
        if (!alive_) alive_ = std::make_shared<char>();
        return alive_;
    }

protected:
    virtual void on_visibility_changed() {}
    virtual void on_entered_tree() {}

private:
    friend class SceneTree;
    void attach(std::unique_ptr<Node> child);
    void set_tree(SceneTree* tree);

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    bool visible_ = true;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    mutable std::shared_ptr<char> alive_;
};

// Holds the root, the scene-wide pause, the running animations and the work deferred to the end
// of the frame.
class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    // Never the same for two trees of one process, even one made where another was destroyed:
    // what is kept per tree elsewhere (the interface's pointer state) is looked up by it.
    std::uint64_t serial() const { return serial_; }
    bool paused() const { return paused_; }
    void set_paused(bool paused) { paused_ = paused; }

    // Advanced once per frame by the App, after the frame step.
    TweenManager& tweens() { return tweens_; }
    // Flushed at the end of every frame, after drawing, in scheduling order.
    DeferredQueue& deferred() { return deferred_; }
    // A new animation; bound to `node` it follows that node's pause mode and dies with it.
    std::shared_ptr<Tween> create_tween(Node* bound = nullptr) { return tweens_.create(bound); }
    void call_deferred(std::function<void()> fn) { deferred_.call_deferred(std::move(fn)); }

    // ---- frames on demand ---------------------------------------------------------------------
    // The App draws a frame only when something on screen may have changed: an input or window
    // event, a moving animation, a deferred call, a playing video or a preview waiting to be drawn
    // ask for one by themselves. Whatever else moves asks here: for the next frame (again every
    // frame while it keeps moving), for a frame a little later (a timer), or for every frame for
    // as long as its owner holds them (a running round). Shown or hidden nodes and changed shader
    // parameters ask for the next frame on their own.
    void request_frame() { frame_requested_ = true; }
    // A frame at the latest `seconds` from now; whoever still waits after a frame asks again in it.
    void request_frame_in(double seconds);
    // Every frame while `owner` holds them (holding twice is holding once).
    void hold_frames(const void* owner, bool on);
    bool holds_frames() const { return !frame_holders_.empty(); }
    // What the App reads once per loop: a frame due now, or the seconds until one is (+inf: none).
    bool frame_requested() const { return frame_requested_ || holds_frames(); }
    double seconds_to_requested_frame() const { return frame_due_in_; }
    // The App calls this as it starts a frame; holds stay.
    void clear_frame_requests();

private:
    // Declared before the root so they outlive the nodes whose animations they hold.
    TweenManager tweens_;
    DeferredQueue deferred_;
    std::unique_ptr<Node> root_;
    std::uint64_t serial_;
    bool paused_ = false;
    bool frame_requested_ = true;  // the first frame is always drawn
    double frame_due_in_;
    std::vector<const void*> frame_holders_;
};

}  // namespace mervak
