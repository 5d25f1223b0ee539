/*
 * Builds a hidden bar out of one thin black box and two textured quads, one on each face. The
 * constructor does all the work, and the three child instances it hangs here take their place from
 * this node. Both quads share one mesh and one material, so a change to lettering_material shows
 * on both faces at once.
 */
#include "props/mogged_tag.h"

#include "engine/core/color.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/primitive_mesh.h"

#include <numbers>

namespace mervak {

MoggedTag::MoggedTag(std::shared_ptr<Image> logo) : Node3D("MOGGED_Eye_Bar") {
    set_position(PLACE);
    set_visible(false);

    auto black = std::make_shared<Material>();
    black->name = "Eye_Bar_Black";
    black->unshaded = true;
    black->albedo = Color::hex("050505").rgba();
    black->depth_pull = DEPTH_PULL;
    auto box = make_box_mesh(BACKING_SIZE);
    box->surfaces[0].material = black;
    backing = make_child<MeshInstance3D>("Black_Backing");
    backing->set_mesh(box);
    backing->cast_shadows = false;

    lettering_material = std::make_shared<Material>();
    lettering_material->name = "MOGGED_Lettering";
    lettering_material->shader = "mogged_logo";
    lettering_material->params["logo"] = std::move(logo);
    lettering_material->alpha_mode = AlphaMode::Blend;
    lettering_material->depth_pull = DEPTH_PULL;
    auto quad = make_quad_mesh(LETTERING_SIZE);
    quad->surfaces[0].material = lettering_material;

    lettering_front = make_child<MeshInstance3D>("Lettering_Front");
    lettering_front->set_mesh(quad);
    lettering_front->set_position({0.0, 0.0, LETTERING_Z});
    lettering_front->cast_shadows = false;

    lettering_back = make_child<MeshInstance3D>("Lettering_Back");
    lettering_back->set_mesh(quad);
    lettering_back->set_position({0.0, 0.0, -LETTERING_Z});
    // The half turn about y faces this copy toward -z, so its letters read the right way round
    // from behind, not mirrored.
    lettering_back->set_rotation({0.0, std::numbers::pi, 0.0});
    lettering_back->cast_shadows = false;
}

}  // namespace mervak
