#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/ui/UiBatch.h"

namespace engine {

namespace {

struct FontAtlas {
    const Font* font;
    Texture* texture;  // nullptr: the atlas could not be loaded (said once)
};

struct State {
    std::vector<Canvas*> canvases;  // root canvases of this frame, in draw order
    UiBatch batch;
    // One mesh and material per draw command of the frame; the pools only grow, so a steady
    // HUD reuses them (and their vertex arrays) every frame.
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<FontAtlas> atlases;
    Shader* shader = nullptr;
    bool shaderFailed = false;
    UiRenderer::FrameStats current, last;
};
State& S() {
    static State s;
    return s;
}

int MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

Shader* UiShader() {
    State& s = S();
    if (s.shader || s.shaderFailed) return s.shader;
    try {
        s.shader = Shader::Find(UiRenderer::ShaderPath);
    } catch (const LoadError& e) {
        // Without its shader the interface cannot draw; the game goes on and says why once.
        std::fprintf(stderr, "engine: the user interface is not drawn: %s\n", e.what());
        s.shaderFailed = true;
    }
    return s.shader;
}

Texture* AtlasOf(const Font& font) {
    State& s = S();
    for (const FontAtlas& a : s.atlases)
        if (a.font == &font) return a.texture;
    Texture* tex = nullptr;
    try {
        tex = AssetDatabase::Load<Texture>(font.atlas);
    } catch (const LoadError& e) {
        std::fprintf(stderr, "engine: labels in font '%s' are not drawn: %s\n",
                     font.assetPath().c_str(), e.what());
    }
    s.atlases.push_back({&font, tex});
    return tex;
}

// What a command samples: a font's atlas, a texture, or nothing (the shader's white default).
// False when the command needs a texture that cannot be had.
bool TextureFor(const Asset* asset, Texture** out) {
    *out = nullptr;
    if (!asset) return true;
    if (const auto* font = dynamic_cast<const Font*>(asset)) {
        *out = AtlasOf(*font);
        return *out != nullptr;
    }
    // Textures are shared assets the renderer only reads; the material API takes them mutable.
    *out = const_cast<Texture*>(dynamic_cast<const Texture*>(asset));
    return *out != nullptr;
}

uint32_t Quantise(float v, uint32_t max) {
    const float x = std::isfinite(v) ? Clamp01(v) : 0.0f;
    return static_cast<uint32_t>(std::lround(x * static_cast<float>(max)));
}

// The shader's packed colour attribute (see the comment at the top of ui.glsl).
Color PackVertex(const UiVertex& v) {
    const uint32_t rgba = v.color;
    const uint32_t mode = static_cast<uint32_t>(std::clamp(static_cast<int>(v.fill.x), 0, 3));
    const uint32_t clockwise = v.fill.w < 0 ? 1u : 0u;
    // Fills start at a quarter turn: bottom, right, top, left.
    const float q = std::isfinite(v.fill.z) ? (v.fill.z + Pi / 2) / (Pi / 2) : 0.0f;
    const uint32_t origin = static_cast<uint32_t>(std::clamp(std::lround(q), 0L, 3L));
    const float hx = v.shape.x, hy = v.shape.y;
    const float shorter = std::min(hx, hy);
    const bool sized = shorter > 0 && std::isfinite(hx) && std::isfinite(hy);
    // A band thinner than one step still is a band: rounding it to 0 would fill the disc.
    const bool ring = sized && v.shape.w > 0;
    const uint32_t thickness = ring ? std::max(Quantise(v.shape.w / shorter, 2047), 1u) : 0u;
    // A ring's outer edge is always the shorter half side, so its radius bits carry the dashes.
    uint32_t radius = 0;
    if (ring) {
        const float count = std::isfinite(v.dash.x) ? std::clamp(v.dash.x, 0.0f, 127.0f) : 0.0f;
        const uint32_t dashes = static_cast<uint32_t>(std::lround(count));
        radius = dashes == 0 ? 0u : dashes | (Quantise(v.dash.y, 31) << 7);
    } else if (sized) {
        radius = Quantise(v.shape.z / shorter, 4095);
    }
    const uint32_t radial = Quantise(v.fill.y, 4095);
    const uint32_t r = rgba & 0xFFFFFFu;
    const uint32_t g =
        (rgba >> 24) | (mode << 8) | (clockwise << 10) | (origin << 11) | (thickness << 13);
    const uint32_t b = radial | (radius << 12);
    const float ratio = sized ? hx / hy : 1.0f;
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), ratio};
}

void DrawCommand(const UiBatch& batch, const UiDrawCommand& cmd, size_t slot) {
    State& s = S();
    Texture* tex = nullptr;
    if (cmd.indexCount == 0 || !TextureFor(cmd.texture, &tex)) return;
    while (s.meshes.size() <= slot) {
        s.meshes.push_back(std::make_unique<Mesh>());
        s.materials.push_back(std::make_unique<Material>(s.shader));
    }
    Mesh& mesh = *s.meshes[slot];
    Material& mat = *s.materials[slot];
    // Quads are appended in order, so a command's vertices are one run of the batch.
    const uint32_t firstVertex = cmd.firstIndex / 6 * 4;
    const uint32_t vertexCount = cmd.indexCount / 6 * 4;
    mesh.vertices.resize(vertexCount);
    mesh.uv.resize(vertexCount);
    mesh.colors.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const UiVertex& v = batch.vertices[firstVertex + i];
        mesh.vertices[i] = v.position;
        mesh.uv[i] = v.uv;
        mesh.colors[i] = PackVertex(v);
    }
    mesh.indices.resize(cmd.indexCount);
    for (uint32_t i = 0; i < cmd.indexCount; ++i)
        mesh.indices[i] = batch.indices[cmd.firstIndex + i] - firstVertex;
    mesh.MarkChanged();
    Texture* want = tex ? tex : Texture::white();
    if (mat.GetTexture(MainTexId()) != want) mat.SetTexture(MainTexId(), want);
    Graphics::DrawMesh(mesh, mat, Matrix4::Identity());
    ++s.current.drawCalls;
    s.current.quads += static_cast<int>(cmd.indexCount / 6);
}

}  // namespace

void UiRenderer::Install() {
    Graphics::AddOverlayPass(&UiRenderer::Render, 0);
}

void UiRenderer::Render() {
    static const bool registered = (Statics::Register(&UiRenderer::Reset), true);
    (void)registered;
    State& s = S();
    s.current = {};
    Canvas::UpdateOverlays();
    s.canvases.clear();
    for (Canvas* c : Canvas::activeCanvases())
        if (c->isRootCanvas() && c->gameObject()->activeInHierarchy()) s.canvases.push_back(c);
    // Few canvases, usually already in order: a stable insertion sort.
    for (size_t i = 1; i < s.canvases.size(); ++i)
        for (size_t j = i; j > 0 && Canvas::DrawsBefore(s.canvases[j], s.canvases[j - 1]); --j)
            std::swap(s.canvases[j], s.canvases[j - 1]);
    if (!s.canvases.empty() && UiShader()) {
        size_t slot = 0;
        for (Canvas* canvas : s.canvases) {
            if (canvas->renderMode == RenderMode::WorldSpace) {
                const Camera* cam = canvas->eventCamera();
                if (!cam) continue;  // nothing sees it
                Graphics::SetViewProjection(cam->worldToCameraMatrix(), cam->projectionMatrix());
            } else {
                Graphics::SetViewProjection(Matrix4::Identity(), Graphics::ScreenPixelProjection());
            }
            BuildCanvasBatch(*canvas, s.batch);
            for (const UiDrawCommand& cmd : s.batch.commands) DrawCommand(s.batch, cmd, slot++);
            ++s.current.canvases;
        }
        Graphics::SetViewProjection(Matrix4::Identity(), Graphics::ScreenPixelProjection());
    }
    s.last = s.current;
}

const UiRenderer::FrameStats& UiRenderer::lastFrame() {
    return S().last;
}

void UiRenderer::Reset() {
    S() = State{};
}

}  // namespace engine
