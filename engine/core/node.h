#pragma once
// The scene tree: named nodes owning their children. 3D nodes (engine/scene) and interface
// controls (engine/ui) both derive from Node, so one pause and one name lookup serve the whole scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
};

// Holds the root and the scene-wide pause.
class SceneTree {
public:
    SceneTree();
    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    bool paused() const { return paused_; }
    void set_paused(bool paused) { paused_ = paused; }

private:
    std::unique_ptr<Node> root_;
    bool paused_ = false;
};

}  // namespace mervak
