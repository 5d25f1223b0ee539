#pragma once
// How finely the 3D view is drawn. The interface is always drawn at the full resolution.
namespace mervak {

struct RenderQuality {
    // The 3D picture is drawn at this fraction of the viewport's pixels and scaled up bilinearly.
    float resolution_scale = 1.0f;
    // Samples per pixel for the 3D view: 0 (off), 2 or 4 (clamped to what the GPU offers).
    int msaa = 4;
    // Meshes are drawn at the simplest detail level that strays at most this many pixels from the
    // full mesh; a higher value switches to simpler levels sooner. The glTF models carry no detail
    // levels, so the renderer makes them from each mesh the first time it is drawn.
    float mesh_lod_threshold = 1.0f;
};

}  // namespace mervak
