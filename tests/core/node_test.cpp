#include "engine/core/node.h"

#include <gtest/gtest.h>

namespace mervak {
namespace {

TEST(Node, FindsByNameDepthFirstInChildOrder) {
    SceneTree tree;
    Node* a = tree.root().make_child<Node>("A");
    Node* deep = a->make_child<Node>("B")->make_child<Node>("Target");
    tree.root().make_child<Node>("Target");  // a later sibling of A: found only after A's subtree
    EXPECT_EQ(tree.root().find("Target"), deep);
    EXPECT_EQ(a->find("A"), nullptr);  // below a node, not the node itself
    EXPECT_EQ(tree.root().find("Missing"), nullptr);
}

// The scene pause stops every node except the subtrees marked to keep running (the HUD).
TEST(Node, PauseStopsAllButAlwaysSubtrees) {
    SceneTree tree;
    Node* game = tree.root().make_child<Node>("Main");
    Node* hud = game->make_child<Node>("HUD");
    hud->set_process_mode(ProcessMode::Always);
    Node* button = hud->make_child<Node>("Pause_Game");
    Node* sound = hud->make_child<Node>("Sound");
    sound->set_process_mode(ProcessMode::Pausable);  // held while paused, even under the HUD
    auto loose = std::make_unique<Node>("Loose");

    EXPECT_TRUE(game->can_process());
    tree.set_paused(true);
    EXPECT_FALSE(game->can_process());
    EXPECT_TRUE(hud->can_process());
    EXPECT_TRUE(button->can_process());
    EXPECT_FALSE(sound->can_process());
    EXPECT_TRUE(loose->can_process());  // outside any tree nothing is paused
    EXPECT_EQ(tree.root().effective_process_mode(), ProcessMode::Pausable);
}

TEST(Node, ReparentingMovesOwnershipAndTree) {
    SceneTree tree;
    Node* a = tree.root().make_child<Node>("A");
    Node* b = tree.root().make_child<Node>("B");
    Node* child = a->make_child<Node>("Child");
    b->add_child(std::unique_ptr<Node>(child));  // taken over from A
    EXPECT_TRUE(a->children().empty());
    EXPECT_EQ(child->parent(), b);
    EXPECT_EQ(child->tree(), &tree);

    auto owned = b->remove_child(child);
    EXPECT_EQ(owned.get(), child);
    EXPECT_EQ(child->tree(), nullptr);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(b->remove_child(child), nullptr);  // not ours any more
}

TEST(Node, VisibleInTreeNeedsEveryAncestorVisible) {
    SceneTree tree;
    Node* menu = tree.root().make_child<Node>("Menu");
    Node* label = menu->make_child<Node>("Label");
    menu->set_visible(false);
    EXPECT_TRUE(label->visible());
    EXPECT_FALSE(label->is_visible_in_tree());
    menu->set_visible(true);
    EXPECT_TRUE(label->is_visible_in_tree());
}

}  // namespace
}  // namespace mervak
