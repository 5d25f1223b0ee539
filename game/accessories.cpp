// Dunvel's accessories: the cat ears (a packaged model made for his head) and the spiked collar
// (built in code round his neck). Both are children of the character model, so they dip with him after
// a catch; both start hidden, cast no shadow, and only the HUD's switches show or hide them.
#include "engine/platform/data_paths.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "game/main.h"
#include "props/spiked_collar.h"

namespace mervak {

namespace {
void no_shadows(Node& node) {
    if (auto* mesh = dynamic_cast<MeshInstance3D*>(&node)) mesh->cast_shadows = false;
    if (auto* batch = dynamic_cast<MultiMeshInstance3D*>(&node)) batch->cast_shadows = false;
    for (const auto& child : node.children()) no_shadows(*child);
}
}  // namespace

bool GameController::_create_accessories() {
    std::string error;
    const auto ears = load_model(data_path(CAT_EARS_SCENE), error);
    if (!ears) return _fail(error);
    // Made in the character's own frame: attached unmoved.
    cat_ears = model->add_child(instantiate(*ears));
    no_shadows(*cat_ears);
    cat_ears->set_visible(false);

    spiked_collar = model->add_child(std::make_unique<SpikedCollar>());
    spiked_collar->set_visible(false);
    return true;
}

}  // namespace mervak
