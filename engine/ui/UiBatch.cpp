#include "engine/ui/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Graphic.h"

namespace engine {

uint32_t PackColor(Color c) {
    auto byte = [](float v) {
        // NaN and out-of-range colours clamp instead of overflowing the conversion.
        const float x = std::isfinite(v) ? Clamp01(v) : 0.0f;
        return static_cast<uint32_t>(std::lround(x * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void UiMeshWriter::Quad(const Vector3 p[4], const Vector2 local[4], const Vector2 uv[4],
                        uint32_t color, Vector4 shape, Vector4 fill, const Asset* texture,
                        Vector2 dash) {
    auto& cmds = _batch.commands;
    if (cmds.empty() || (texture && cmds.back().texture && cmds.back().texture != texture)) {
        UiDrawCommand c;
        c.texture = texture;
        c.firstIndex = static_cast<uint32_t>(_batch.indices.size());
        cmds.push_back(c);
    } else if (texture && !cmds.back().texture) {
        cmds.back().texture = texture;  // what came before samples nothing, so it can share
    }
    const auto base = static_cast<uint32_t>(_batch.vertices.size());
    for (int i = 0; i < 4; ++i)
        _batch.vertices.push_back({p[i], uv[i], color, local[i], shape, fill, dash});
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) _batch.indices.push_back(base + k);
    cmds.back().indexCount += 6;
}

void BuildCanvasBatch(const Canvas& canvas, UiBatch& batch) {
    batch.Clear();
    batch.canvas = &canvas;
    canvas.CollectGraphics(batch.entries);
    UiMeshWriter writer(batch);
    for (const CanvasEntry& e : batch.entries) {
        batch.entryStart.push_back(static_cast<uint32_t>(batch.vertices.size()));
        e.graphic->Populate(writer, e.alpha);
    }
    batch.entryStart.push_back(static_cast<uint32_t>(batch.vertices.size()));
    // An overlay is flat on the screen: the depth an element carries (moved in z, or turned
    // out of the screen plane) must not put it outside the screen projection's depth range.
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay)
        for (UiVertex& v : batch.vertices) v.position.z = 0;
}

}  // namespace engine
