#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBatch.h"

namespace engine {

namespace {

struct FontAtlas {
    const Font* font;
    Texture* texture;  // nullptr: the atlas could not be loaded (said once)
};

// One draw of a canvas's batch: its mesh (already packed for the shader), material and texture.
struct Slot {
    std::unique_ptr<Mesh> mesh = std::make_unique<Mesh>();
    std::unique_ptr<Material> material;
    const Asset* texture = nullptr;  // the command's font or texture asset
    int quads = 0;
    std::vector<uint8_t> opaque;  // per quad: what OpaqueLook says, and whether it went Ahead
};

enum : uint8_t {
    Covers = 1,   // its whole pixels are painted with an opaque colour
    OnPixels = 2,  // so are all it touches: its edges lie on whole pixels
    Ahead = 4,     // drawn ahead of the batch's other quads
};

// Where one graphic's vertices sit: in the batch, and in the slot mesh that draws them.
struct EntryPlace {
    uint64_t key = 0;  // the graphic's look key when it was last populated
    uint32_t first = 0, count = 0;
    uint32_t slot = 0, offset = 0;
    bool patchable = false;  // its quads lie in one slot, so they can be rewritten in place
};

// What the renderer keeps of a root canvas between frames: its graphics in draw order and their
// packed meshes. Each frame two kinds of key are compared, without any type check:
//   - the structure key: which objects and components lie below the canvas, in which order,
//     active and enabled or not, and the canvas groups' settings. A change collects the
//     graphics again and rebuilds the whole batch;
//   - one look key per graphic: its pose, rectangle, final colour and own look fields. A change
//     rewrites that graphic's quads in its mesh, or rebuilds when they no longer fit there.
// A still canvas is drawn from its meshes as they are, with nothing packed or uploaded.
struct CanvasCache {
    const Canvas* canvas = nullptr;
    uint64_t serial = 0;
    uint64_t structureKey = 0;
    bool built = false;
    bool seen = false;  // drawn this frame; caches of canvases gone are dropped
    std::vector<CanvasEntry> entries;
    std::vector<EntryPlace> places;          // one per entry
    std::vector<const CanvasGroup*> groups;  // the groups that set the entries' alpha
    std::vector<Slot> slots;
    size_t slotsUsed = 0;
    std::vector<uint32_t> commandSlot;  // scratch: the slot of each draw command
    // World-space canvases keep their vertices in the canvas's own space and are drawn with its
    // matrix; overlays keep screen pixels and draw with the identity.
    bool worldSpace = false;
    Matrix4 toWorld = Matrix4::Identity(), toCanvas = Matrix4::Identity();
    bool toCanvasKnown = true;
    const Matrix4& ToCanvas() {
        if (!toCanvasKnown) toCanvas = toWorld.Inverse();
        toCanvasKnown = true;
        return toCanvas;
    }
};

struct State {
    std::vector<Canvas*> canvases;  // root canvases of this frame, in draw order
    UiBatch batch;                  // scratch for a rebuild
    UiBatch one;                    // scratch for one graphic's quads
    std::vector<std::unique_ptr<CanvasCache>> caches;
    std::vector<FontAtlas> atlases;
    Shader* shader = nullptr;
    bool shaderFailed = false;
    UiRenderer::FrameStats current, last;
};
State& S() {
    return Statics::StateOf<State>(&UiRenderer::Reset);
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
        Log::Error("engine: the user interface is not drawn: %s", e.what());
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
        Log::Error("engine: labels in font '%s' are not drawn: %s", font.assetPath().c_str(),
                   e.what());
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

// Whether a quad paints the pixels it covers whole with an opaque colour (Covers): a plain
// rectangle (no corners, band, wedge or texture) of full alpha, lying inside its shape, upright
// on the screen; and every pixel it touches (OnPixels) when its edges lie on whole pixels, so
// none along them is only partly covered. Only overlays qualify: their vertices are screen
// pixels.
uint8_t OpaqueLook(const UiVertex* v, bool overlay) {
    if (!overlay) return 0;
    const UiVertex& a = v[0];
    if ((a.color >> 24) != 255u || a.fill.x != static_cast<float>(UiMode::Shape) ||
        !(a.fill.y >= 1) || a.shape.z != 0 || a.shape.w != 0 || !(a.shape.x > 0) ||
        !(a.shape.y > 0))
        return 0;
    bool onPixels = true;
    for (int k = 0; k < 4; ++k) {
        const Vector2 uv = v[k].uv;
        if (!(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1)) return 0;
        const Vector3 p = v[k].position;
        if (!(std::fabs(p.x) < 1e7f && std::fabs(p.y) < 1e7f)) return 0;
        onPixels = onPixels && p.x == std::floor(p.x) && p.y == std::floor(p.y);
    }
    // Corners bottom left, top left, top right, bottom right.
    const Vector3 bl = v[0].position, tl = v[1].position, tr = v[2].position,
                  br = v[3].position;
    if (!(bl.x == tl.x && tr.x == br.x && bl.y == br.y && tl.y == tr.y && bl.x < br.x &&
          bl.y < tl.y))
        return 0;
    return onPixels ? Covers | OnPixels : Covers;
}

// Orders the slot's quads for drawing: its opaque ones that overlap no quad before them first,
// those on whole pixels (which the backend draws without blending) before the rest, then every
// other in its own order. Moving such a quad ahead changes no pixel, as nothing it passes over
// shares a pixel with it (a quad's pixels are those whose centres it holds).
void OrderOpaqueFirst(Slot& slot) {
    Mesh& mesh = *slot.mesh;
    const auto quads = static_cast<uint32_t>(slot.quads);
    auto box = [&](uint32_t q, float* x0, float* y0, float* x1, float* y1) {
        const Vector3* c = &mesh.vertices[static_cast<size_t>(q) * 4];
        *x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        *x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        *y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        *y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    };
    for (uint32_t q = 0; q < quads; ++q) {
        if (!(slot.opaque[q] & Covers)) continue;
        slot.opaque[q] |= Ahead;
        float x0, y0, x1, y1;
        box(q, &x0, &y0, &x1, &y1);
        for (uint32_t e = 0; e < q; ++e) {
            float ex0, ey0, ex1, ey1;
            box(e, &ex0, &ey0, &ex1, &ey1);
            // Edge to edge is apart: the two share no pixel.
            if (ex0 < x1 && x0 < ex1 && ey0 < y1 && y0 < ey1) {
                slot.opaque[q] &= static_cast<uint8_t>(~Ahead);
                break;
            }
        }
    }
    // Three runs: ahead on whole pixels, ahead, the rest.
    static constexpr uint8_t Runs[3] = {Ahead | OnPixels, Ahead, 0};
    mesh.indices.clear();
    for (int run = 0; run < 3; ++run) {
        for (uint32_t q = 0; q < quads; ++q) {
            uint8_t o = slot.opaque[q] & (Ahead | OnPixels);
            if (!(o & Ahead)) o = 0;
            if (o != Runs[run]) continue;
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(q * 4 + k);
        }
        if (run == 0) mesh.opaqueIndexCount = static_cast<uint32_t>(mesh.indices.size());
        if (run == 1) mesh.coverIndexCount = static_cast<uint32_t>(mesh.indices.size());
    }
}

// Packs one draw command of `batch` into a slot's mesh; false when it draws nothing.
bool PackCommand(const UiBatch& batch, const UiDrawCommand& cmd, const CanvasCache& cache,
                 Slot& slot) {
    State& s = S();
    Texture* tex = nullptr;
    if (cmd.indexCount == 0 || !TextureFor(cmd.texture, &tex)) return false;
    if (!slot.material) slot.material = std::make_unique<Material>(s.shader);
    Mesh& mesh = *slot.mesh;
    Material& mat = *slot.material;
    // Quads are appended in order, so a command's vertices are one run of the batch.
    const uint32_t firstVertex = cmd.firstIndex / 6 * 4;
    const uint32_t vertexCount = cmd.indexCount / 6 * 4;
    mesh.vertices.resize(vertexCount);
    mesh.uv.resize(vertexCount);
    mesh.colors.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const UiVertex& v = batch.vertices[firstVertex + i];
        mesh.vertices[i] =
            cache.worldSpace ? cache.toCanvas.MultiplyPoint3x4(v.position) : v.position;
        mesh.uv[i] = v.uv;
        mesh.colors[i] = PackVertex(v);
    }
    slot.quads = static_cast<int>(cmd.indexCount / 6);
    slot.opaque.resize(static_cast<size_t>(slot.quads));
    for (int q = 0; q < slot.quads; ++q)
        slot.opaque[static_cast<size_t>(q)] =
            OpaqueLook(&batch.vertices[firstVertex + static_cast<uint32_t>(q) * 4],
                       cache.canvas->renderMode == RenderMode::ScreenSpaceOverlay);
    OrderOpaqueFirst(slot);
    mesh.MarkChanged();
    Texture* want = tex ? tex : Texture::white();
    if (mat.GetTexture(MainTexId()) != want) mat.SetTexture(MainTexId(), want);
    slot.texture = cmd.texture;
    return true;
}

// The structure below `t`: objects, their active flags, their components in order and whether
// each is enabled. Pointers and flags only; `groups` adds the canvas groups' settings.
uint64_t StructureKey(const Transform* t, uint64_t key) {
    const GameObject* go = t->gameObject();
    key = UiLookKey(key, static_cast<const void*>(go));
    key = UiLookKey(key, static_cast<uint64_t>(go->activeSelf()) |
                             (static_cast<uint64_t>(go->IsDestroyed()) << 1));
    if (!go->activeSelf() || go->IsDestroyed()) return key;
    for (const auto& c : go->components())
        key = UiLookKey(
            UiLookKey(key, static_cast<const void*>(c.get())),
            static_cast<uint64_t>(c->enabled()) | (static_cast<uint64_t>(c->IsDestroyed()) << 1));
    for (const Transform* child : t->children()) key = StructureKey(child, key);
    return key;
}

uint64_t GroupsKey(const std::vector<const CanvasGroup*>& groups, uint64_t key) {
    for (const CanvasGroup* g : groups) {
        key = UiLookKey(key, g->alpha);
        key = UiLookKey(key, static_cast<uint64_t>(g->blocksRaycasts) |
                                 (static_cast<uint64_t>(g->ignoreParentGroups) << 1) |
                                 (static_cast<uint64_t>(g->enabled()) << 2));
    }
    return key;
}

// Every canvas group that can bear on the canvas's graphics: above the canvas and below it.
void FindGroups(const Transform* t, std::vector<const CanvasGroup*>& out) {
    const GameObject* go = t->gameObject();
    if (!go->activeSelf() || go->IsDestroyed()) return;
    for (const auto& c : go->components())
        if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get())) out.push_back(g);
    for (const Transform* child : t->children()) FindGroups(child, out);
}

uint64_t CanvasStructureKey(const Canvas& canvas, const std::vector<const CanvasGroup*>& groups) {
    uint64_t key = UiLookKey(0, canvas.enableSerial());
    key = UiLookKey(key, static_cast<uint64_t>(canvas.renderMode));
    key = UiLookKey(key, static_cast<uint64_t>(canvas.gameObject()->activeInHierarchy()));
    for (const Transform* p = canvas.transform()->parent(); p; p = p->parent())
        key = UiLookKey(key, static_cast<const void*>(p));
    return GroupsKey(groups, StructureKey(canvas.transform(), key));
}

// Everything about one graphic that its quads depend on.
uint64_t EntryKey(const CanvasEntry& e, const CanvasCache& cache) {
    const Graphic* g = e.graphic;
    uint64_t key = UiLookKey(0, static_cast<const void*>(g));
    // The pose itself rather than the transform's version: code that sets a position to the
    // value it already has (a follower, a layout pass) bumps the version every frame. In a
    // world-space canvas, the pose within the canvas: the canvas moving as a whole (a label on
    // a bobbing bird) changes only the matrix it is drawn with.
    if (cache.worldSpace) {
        // The local poses up to the canvas, exact where a product of matrices would wobble in
        // the last bit as the canvas moves.
        for (const Transform* t = g->transform(); t && t != cache.canvas->transform();
             t = t->parent()) {
            const Vector3 p = t->localPosition(), sc = t->localScale();
            const Quaternion q = t->localRotation();
            for (float v : {p.x, p.y, p.z, sc.x, sc.y, sc.z, q.x, q.y, q.z, q.w})
                key = UiLookKey(key, v);
        }
    } else {
        for (float v : g->transform()->LocalToWorld().m) key = UiLookKey(key, v);
    }
    if (const RectTransform* rt = g->rectTransform()) {
        const Rect r = rt->rect();
        key = UiLookKey(UiLookKey(UiLookKey(UiLookKey(key, r.x), r.y), r.width), r.height);
    }
    const Color c = g->FinalColor(e.alpha);
    key = UiLookKey(UiLookKey(UiLookKey(UiLookKey(key, c.r), c.g), c.b), c.a);
    return UiLookKey(key, g->LookKey());
}

// Packs the batch's draw commands into the cache's slots and notes where each graphic went.
void PackAll(CanvasCache& cache, const UiBatch& batch) {
    cache.ToCanvas();  // PackCommand reads it
    cache.slotsUsed = 0;
    std::vector<uint32_t>& slotOf = cache.commandSlot;
    slotOf.assign(batch.commands.size(), UINT32_MAX);
    for (size_t c = 0; c < batch.commands.size(); ++c) {
        if (cache.slots.size() <= cache.slotsUsed) cache.slots.emplace_back();
        if (PackCommand(batch, batch.commands[c], cache, cache.slots[cache.slotsUsed]))
            slotOf[c] = static_cast<uint32_t>(cache.slotsUsed++);
    }
    cache.entries = batch.entries;
    cache.places.resize(batch.entries.size());
    size_t c = 0;
    for (size_t i = 0; i < batch.entries.size(); ++i) {
        EntryPlace& p = cache.places[i];
        p.key = EntryKey(batch.entries[i], cache);
        p.first = batch.entryStart[i];
        p.count = batch.entryStart[i + 1] - p.first;
        // A graphic that draws nothing stays patchable while it keeps drawing nothing.
        p.patchable = p.count == 0;
        if (p.count == 0) continue;
        while (c + 1 < batch.commands.size() && batch.commands[c + 1].firstIndex / 6 * 4 <= p.first)
            ++c;
        const UiDrawCommand& cmd = batch.commands[c];
        const uint32_t cmdFirst = cmd.firstIndex / 6 * 4, cmdCount = cmd.indexCount / 6 * 4;
        if (slotOf[c] == UINT32_MAX || p.first + p.count > cmdFirst + cmdCount) continue;
        p.slot = slotOf[c];
        p.offset = p.first - cmdFirst;
        p.patchable = true;
    }
}

// Rewrites one graphic's quads in place; false when they no longer fit where they were (another
// quad count or texture), which needs a whole rebuild.
bool Patch(const Canvas& canvas, CanvasCache& cache, size_t i) {
    State& s = S();
    EntryPlace& p = cache.places[i];
    if (!p.patchable) return false;
    UiBatch& one = s.one;
    one.Clear();
    UiMeshWriter writer(one);
    cache.entries[i].graphic->Populate(writer, cache.entries[i].alpha);
    if (one.vertices.size() != p.count || one.commands.size() > 1) return false;
    if (p.count == 0) {
        p.key = EntryKey(cache.entries[i], cache);
        return true;
    }
    Slot& slot = cache.slots[p.slot];
    const Asset* had = slot.texture;
    if (!one.commands.empty() && one.commands[0].texture && one.commands[0].texture != had)
        return false;
    Mesh& mesh = *slot.mesh;
    const bool flat = canvas.renderMode == RenderMode::ScreenSpaceOverlay;
    const Matrix4& toCanvas = cache.ToCanvas();
    bool reorder = false;
    for (uint32_t k = 0; k < p.count; ++k) {
        UiVertex v = one.vertices[k];
        if (flat) v.position.z = 0;
        mesh.vertices[p.offset + k] =
            cache.worldSpace ? toCanvas.MultiplyPoint3x4(v.position) : v.position;
        mesh.uv[p.offset + k] = v.uv;
        mesh.colors[p.offset + k] = PackVertex(v);
        if (k % 4 == 3) {
            uint8_t& opaque = slot.opaque[(p.offset + k) / 4];
            reorder = reorder || opaque != 0;  // it went ahead, and may no longer
            opaque = OpaqueLook(&one.vertices[k - 3], flat);
        }
    }
    // A quad that moved may now overlap an opaque one, or no longer overlap it.
    reorder = reorder || std::any_of(slot.opaque.begin(), slot.opaque.end(),
                                     [](uint8_t o) { return o != 0; });
    if (reorder) OrderOpaqueFirst(slot);
    mesh.MarkChanged();
    p.key = EntryKey(cache.entries[i], cache);
    return true;
}

CanvasCache& CacheOf(const Canvas& canvas) {
    State& s = S();
    for (auto& c : s.caches)
        if (c->canvas == &canvas && c->serial == canvas.enableSerial()) return *c;
    s.caches.push_back(std::make_unique<CanvasCache>());
    CanvasCache& c = *s.caches.back();
    c.canvas = &canvas;
    c.serial = canvas.enableSerial();
    return c;
}

// Brings a canvas's cache up to date, rebuilding and repacking only what changed.
void Refresh(const Canvas& canvas, CanvasCache& cache) {
    State& s = S();
    const bool world = canvas.renderMode == RenderMode::WorldSpace;
    if (world != cache.worldSpace) cache.built = false;
    cache.worldSpace = world;
    if (world) {
        // The inverse is needed only when quads are packed; a bobbing canvas that packs nothing
        // never computes it.
        const Matrix4& m = canvas.transform()->LocalToWorld();
        // By its bits: any change at all repacks.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        if (std::memcmp(m.m, cache.toWorld.m, sizeof m.m) != 0 || !cache.built) {
            cache.toWorld = m;
            cache.toCanvasKnown = false;
        }
    } else {
        cache.toWorld = Matrix4::Identity();
        cache.toCanvas = Matrix4::Identity();
        cache.toCanvasKnown = true;
    }
    const uint64_t structure = CanvasStructureKey(canvas, cache.groups);
    if (!cache.built || structure != cache.structureKey) {
        // Something was added, removed, switched or re-ordered: collect the graphics again.
        canvas.CollectGraphics(cache.entries);
        cache.groups.clear();
        for (const Transform* p = canvas.transform()->parent(); p; p = p->parent())
            if (const auto* g = p->gameObject()->GetComponent<CanvasGroup>())
                cache.groups.push_back(g);
        FindGroups(canvas.transform(), cache.groups);
        cache.structureKey = CanvasStructureKey(canvas, cache.groups);
        cache.built = false;
    }
    if (cache.built) {
        // Same graphics as last frame: rewrite only those whose key moved.
        bool whole = false, patched = false;
        for (size_t i = 0; i < cache.entries.size() && !whole; ++i) {
            if (EntryKey(cache.entries[i], cache) == cache.places[i].key) continue;
            if (Patch(canvas, cache, i))
                patched = true;
            else
                whole = true;
        }
        if (!whole) {
            if (patched) ++s.current.patched;
            return;
        }
    }
    BuildCanvasBatch(canvas, s.batch);
    PackAll(cache, s.batch);
    cache.built = true;
    ++s.current.rebuilt;
}

}  // namespace

void UiRenderer::Install() {
    Graphics::AddOverlayPass(&UiRenderer::Render, 0);
}

void UiRenderer::Render() {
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
    for (auto& c : s.caches) c->seen = false;
    if (!s.canvases.empty() && UiShader()) {
        // The main camera is looked up once for the pass, not once per world-space canvas.
        const Camera* mainCamera = nullptr;
        bool mainLooked = false;
        const Camera* viewOf = nullptr;  // the camera whose matrices are set
        Matrix4 view, projection;
        for (Canvas* canvas : s.canvases) {
            if (canvas->renderMode == RenderMode::WorldSpace) {
                const Camera* cam = canvas->worldCamera;
                if (!cam) {
                    if (!mainLooked) mainCamera = Camera::main();
                    mainLooked = true;
                    cam = mainCamera;
                }
                if (!cam) continue;  // nothing sees it
                if (cam != viewOf) {
                    view = cam->worldToCameraMatrix();
                    projection = cam->projectionMatrix();
                    viewOf = cam;
                }
                Graphics::SetViewProjection(view, projection);
            } else {
                Graphics::SetViewProjection(Matrix4::Identity(), Graphics::ScreenPixelProjection());
            }
            CanvasCache& cache = CacheOf(*canvas);
            cache.seen = true;
            Refresh(*canvas, cache);
            for (size_t i = 0; i < cache.slotsUsed; ++i) {
                const Slot& slot = cache.slots[i];
                Graphics::DrawMesh(*slot.mesh, *slot.material, cache.toWorld);
                ++s.current.drawCalls;
                s.current.quads += slot.quads;
            }
            ++s.current.canvases;
        }
        Graphics::SetViewProjection(Matrix4::Identity(), Graphics::ScreenPixelProjection());
    }
    // A canvas disabled or destroyed gives its meshes back (their GPU buffers with them).
    s.caches.erase(std::remove_if(s.caches.begin(), s.caches.end(),
                                  [](const std::unique_ptr<CanvasCache>& c) { return !c->seen; }),
                   s.caches.end());
    s.last = s.current;
}

const UiRenderer::FrameStats& UiRenderer::lastFrame() {
    return S().last;
}

void UiRenderer::Reset() {
    S() = State{};
}

}  // namespace engine
