#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr int FloatsPerVertex = 9;  // position 3, uv 2, colour 4
// Meshes larger than this are not kept for comparison: a change damages their whole extent.
constexpr size_t MaxKeptVertices = 16384;
// Edges blend over a pixel and derivatives read a pixel's neighbours.
constexpr float Margin = 2.0f;

// By their bits: any change at all, even 0 to -0, counts as a change.
bool SameMatrix(const Matrix4& a, const Matrix4& b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameColour(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

uint32_t TextureStamp(const Material& m) {
    uint32_t stamp = 0;
    for (const Material::Value& v : m.values())
        if (v.texture)
            stamp = stamp * 31u + v.texture->version() +
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v.texture) >> 4);
    return stamp;
}

// Screen points of a draw, gathered into a box; fails (and the caller damages the whole
// screen) for a point behind the eye or one with no finite place.
class BoxBuilder {
public:
    BoxBuilder(const Matrix4& mvp, int width, int height)
        : _mvp(mvp), _w(static_cast<float>(width)), _h(static_cast<float>(height)) {}

    void Add(float x, float y, float z) {
        const Vector4 clip = _mvp * Vector4{x, y, z, 1.0f};
        if (!(clip.w > 1e-6f)) {
            _failed = true;
            return;
        }
        const float sx = (clip.x / clip.w * 0.5f + 0.5f) * _w;
        const float sy = (clip.y / clip.w * 0.5f + 0.5f) * _h;
        // The comparison form also turns NaN into a failure.
        if (!(sx > -1e7f && sx < 1e7f && sy > -1e7f && sy < 1e7f)) {
            _failed = true;
            return;
        }
        _x0 = std::min(_x0, sx);
        _y0 = std::min(_y0, sy);
        _x1 = std::max(_x1, sx);
        _y1 = std::max(_y1, sy);
        _any = true;
    }
    bool failed() const { return _failed; }
    PixelBox Box(int width, int height) const {
        if (_failed) return {0, 0, width, height};
        if (!_any) return {};
        return {std::clamp(static_cast<int>(std::floor(_x0 - Margin)), 0, width),
                std::clamp(static_cast<int>(std::floor(_y0 - Margin)), 0, height),
                std::clamp(static_cast<int>(std::ceil(_x1 + Margin)), 0, width),
                std::clamp(static_cast<int>(std::ceil(_y1 + Margin)), 0, height)};
    }

private:
    Matrix4 _mvp;
    float _w, _h;
    float _x0 = 1e30f, _y0 = 1e30f, _x1 = -1e30f, _y1 = -1e30f;
    bool _any = false, _failed = false;
};

PixelBox DrawBox(const FrameCommand& d, int width, int height) {
    BoxBuilder b(d.viewProjection * d.objectToWorld, width, height);
    for (const Vector3& v : d.mesh->vertices) b.Add(v.x, v.y, v.z);
    return b.Box(width, height);
}

void EnsureBox(FrameCommand& d, int width, int height) {
    if (d.boxKnown) return;
    d.box = DrawBox(d, width, height);
    d.boxKnown = true;
}

void Flatten(const Mesh& mesh, std::vector<float>& out) {
    const size_t n = mesh.vertices.size();
    out.resize(n * FloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
        float* o = &out[i * FloatsPerVertex];
        const Vector3 p = mesh.vertices[i];
        const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{0, 0};
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        const float v[FloatsPerVertex] = {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::memcpy(o, v, sizeof v);
    }
}

// The box of the triangles that differ between the kept copy and the mesh now (their old and
// new corners); false when the two cannot be compared triangle by triangle.
bool ChangedTriangles(FrameRecord::MeshMemory& memory, const FrameRecord::MeshMemory::Kept& kept,
                      const Mesh& mesh, const Matrix4& mvp, int width, int height, PixelBox* out) {
    const size_t n = mesh.vertices.size();
    if (kept.data.size() != n * FloatsPerVertex || kept.indices != mesh.indices) return false;
    std::vector<float>& now = memory.scratch;
    std::vector<uint8_t>& changed = memory.changed;
    Flatten(mesh, now);
    changed.assign(n, 0);
    bool any = false;
    for (size_t i = 0; i < n; ++i)
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): by bits, as SameMatrix
        if (std::memcmp(&now[i * FloatsPerVertex], &kept.data[i * FloatsPerVertex],
                        FloatsPerVertex * sizeof(float)) != 0) {
            changed[i] = 1;
            any = true;
        }
    *out = {};
    if (!any) return true;
    BoxBuilder b(mvp, width, height);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t* tri = &mesh.indices[t];
        if (tri[0] >= n || tri[1] >= n || tri[2] >= n) return false;
        if (!changed[tri[0]] && !changed[tri[1]] && !changed[tri[2]]) continue;
        for (int k = 0; k < 3; ++k) {
            const float* o = &kept.data[tri[k] * FloatsPerVertex];
            const float* v = &now[tri[k] * FloatsPerVertex];
            b.Add(o[0], o[1], o[2]);
            b.Add(v[0], v[1], v[2]);
        }
    }
    if (b.failed()) return false;
    *out = b.Box(width, height);
    return true;
}

// The screen box of a world-space box seen through `vp`; false when it has none.
bool WorldBox(Vector3 lo, Vector3 hi, const Matrix4& vp, int width, int height, PixelBox* out) {
    BoxBuilder b(vp, width, height);
    for (int k = 0; k < 8; ++k)
        b.Add((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    if (b.failed()) return false;
    *out = b.Box(width, height);
    return true;
}

// Where draw `now` may differ from `was`, the same draw in the frame shown (same mesh,
// material, placement, camera and textures): its changed triangles and the material's hinted
// region. False when the change has no such bound.
bool NarrowDamage(const FrameCommand& was, const FrameCommand& now, FrameRecord::MeshMemory& meshes,
                  int width, int height, PixelBox* out) {
    *out = {};
    if (now.animated) return false;
    if (now.meshVersion != was.meshVersion) {
        const FrameRecord::MeshMemory::Kept* kept = meshes.Find(now.mesh);
        PixelBox tris;
        if (!kept || kept->version != was.meshVersion ||
            !ChangedTriangles(meshes, *kept, *now.mesh, now.viewProjection * now.objectToWorld,
                              width, height, &tris))
            return false;
        out->Add(tris);
    }
    if (now.materialVersion != was.materialVersion) {
        Vector3 lo, hi;
        PixelBox hinted;
        if (!now.material->ChangedRegionSince(was.materialVersion, &lo, &hi) ||
            !WorldBox(lo, hi, now.viewProjection, width, height, &hinted))
            return false;
        out->Add(hinted);
    }
    return true;
}

bool SameDraw(const FrameCommand& a, const FrameCommand& b) {
    return a.mesh == b.mesh && a.material == b.material && a.shaderVersion == b.shaderVersion &&
           a.textureStamp == b.textureStamp && SameMatrix(a.objectToWorld, b.objectToWorld) &&
           SameMatrix(a.viewProjection, b.viewProjection);
}

bool SameState(const FrameCommand& a, const FrameCommand& b) {
    switch (a.kind) {
        case FrameCommand::Kind::Viewport:
            return SameRect(a.rect, b.rect);
        case FrameCommand::Kind::Clear:
            return a.colour == b.colour && a.depth == b.depth &&
                   (!a.colour || SameColour(a.colourValue, b.colourValue));
        case FrameCommand::Kind::ViewProjection:
            return SameMatrix(a.view, b.view) && SameMatrix(a.projection, b.projection);
        case FrameCommand::Kind::Scissor:
            return a.hasRect == b.hasRect && (!a.hasRect || SameRect(a.rect, b.rect));
        case FrameCommand::Kind::Draw:
            return true;
    }
    return false;
}

}  // namespace

namespace {
int64_t AreaOf(const PixelBox& b) {
    return b.empty() ? 0 : static_cast<int64_t>(b.x1 - b.x0) * (b.y1 - b.y0);
}
PixelBox Union(PixelBox a, const PixelBox& b) {
    a.Add(b);
    return a;
}
}  // namespace

void FrameDamage::Add(const PixelBox& box) {
    if (whole || box.empty()) return;
    // Joins the box to the one it grows least, when that costs few pixels more than drawing
    // the two apart (each box drawn is one more pass over the frame's commands), or when there
    // is no room for another.
    int best = -1;
    int64_t bestGrowth = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t growth = AreaOf(Union(boxes[i], box)) - AreaOf(boxes[i]) - AreaOf(box);
        if (best < 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    constexpr int64_t PassWorth = 64 * 64;  // pixels one more pass is worth
    if (best >= 0 && (bestGrowth <= PassWorth || count == MaxBoxes)) {
        const PixelBox joined = Union(boxes[best], box);
        // The joined box may now overlap others: take it out and add it again.
        boxes[best] = boxes[--count];
        Add(joined);
        return;
    }
    boxes[count++] = box;
}

int64_t FrameDamage::Area() const {
    int64_t a = 0;
    for (int i = 0; i < count; ++i) a += AreaOf(boxes[i]);
    return a;
}

void PixelBox::Add(const PixelBox& o) {
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

void FrameRecord::SetViewport(const PixelRect& rect) {
    FrameCommand& c = _commands.emplace_back();
    c.kind = FrameCommand::Kind::Viewport;
    c.rect = rect;
}

void FrameRecord::ClearTarget(bool colour, Color value, bool depth) {
    FrameCommand& c = _commands.emplace_back();
    c.kind = FrameCommand::Kind::Clear;
    c.colour = colour;
    c.colourValue = value;
    c.depth = depth;
}

void FrameRecord::SetViewProjection(const Matrix4& view, const Matrix4& projection) {
    FrameCommand& c = _commands.emplace_back();
    c.kind = FrameCommand::Kind::ViewProjection;
    c.view = view;
    c.projection = projection;
    _viewProjection = projection * view;
}

void FrameRecord::SetScissor(const PixelRect* rect) {
    FrameCommand& c = _commands.emplace_back();
    c.kind = FrameCommand::Kind::Scissor;
    c.hasRect = rect != nullptr;
    if (rect) c.rect = *rect;
}

void FrameRecord::Draw(const Mesh& mesh, const Material& material, const Matrix4& objectToWorld) {
    FrameCommand& c = _commands.emplace_back();
    c.kind = FrameCommand::Kind::Draw;
    c.mesh = &mesh;
    c.material = &material;
    c.objectToWorld = objectToWorld;
    c.viewProjection = _viewProjection;
    c.meshVersion = mesh.version();
    c.materialVersion = material.version();
    const Shader* shader = material.shader();
    c.shaderVersion = shader ? shader->version() : 0;
    c.animated = shader && shader->readsTime();
    c.textureStamp = TextureStamp(material);
}

int FrameRecord::drawCount() const {
    int n = 0;
    for (const FrameCommand& c : _commands) n += c.kind == FrameCommand::Kind::Draw;
    return n;
}

void FrameRecord::Replay(RenderBackend& backend) const {
    for (const FrameCommand& c : _commands) {
        switch (c.kind) {
            case FrameCommand::Kind::Viewport:
                backend.SetViewport(c.rect);
                break;
            case FrameCommand::Kind::Clear:
                backend.Clear(c.colour, c.colourValue, c.depth);
                break;
            case FrameCommand::Kind::ViewProjection:
                backend.SetViewProjection(c.view, c.projection);
                break;
            case FrameCommand::Kind::Scissor:
                backend.SetScissor(c.hasRect ? &c.rect : nullptr);
                break;
            case FrameCommand::Kind::Draw:
                backend.Draw(*c.mesh, *c.material, c.objectToWorld);
                break;
        }
    }
}

FrameDamage FrameRecord::DamageSince(FrameRecord& shown, int width, int height,
                                     MeshMemory& meshes) {
    FrameDamage damage;
    const bool comparable = shown._commands.size() == _commands.size();
    meshes.BeginFrame();
    for (size_t i = 0; i < _commands.size(); ++i) {
        FrameCommand& now = _commands[i];
        const FrameCommand* was = comparable ? &shown._commands[i] : nullptr;
        if (was && was->kind != now.kind) was = nullptr;
        if (now.kind != FrameCommand::Kind::Draw) {
            if (!was || !SameState(*was, now)) damage.whole = true;
            continue;
        }
        if (was && SameDraw(*was, now) && was->meshVersion == now.meshVersion && was->boxKnown) {
            now.box = was->box;
            now.boxKnown = true;
        }
        EnsureBox(now, width, height);
        if (!was) {
            damage.whole = true;
        } else if (!SameDraw(*was, now)) {
            damage.Add(was->box);
            damage.Add(now.box);
        } else if (now.animated || was->meshVersion != now.meshVersion ||
                   was->materialVersion != now.materialVersion) {
            PixelBox narrow;
            if (NarrowDamage(*was, now, meshes, width, height, &narrow)) {
                // Nothing the draw does reaches outside its old and new extent.
                PixelBox extent = was->box;
                extent.Add(now.box);
                narrow = {std::max(narrow.x0, extent.x0), std::max(narrow.y0, extent.y0),
                          std::min(narrow.x1, extent.x1), std::min(narrow.y1, extent.y1)};
                damage.Add(narrow);
            } else {
                damage.Add(was->box);
                damage.Add(now.box);
            }
        }
        MeshMemory::Kept* kept = meshes.Find(now.mesh);
        if (!kept || kept->version != now.meshVersion) {
            if (now.mesh->vertices.size() <= MaxKeptVertices) kept = &meshes.Remember(*now.mesh);
        }
        if (kept) kept->seen = true;
    }
    meshes.EndFrame();
    return damage;
}

namespace {

// The whole pixels inside the rectangle two triangles of a draw make on screen; empty when they
// make none (turned, in perspective, or not meeting edge to edge).
PixelBox RectanglePixels(const FrameCommand& d, const uint32_t* tri, const PixelRect& viewport) {
    const Matrix4 mvp = d.viewProjection * d.objectToWorld;
    const std::vector<Vector3>& v = d.mesh->vertices;
    float x[6], y[6];
    for (int k = 0; k < 6; ++k) {
        if (tri[k] >= v.size()) return {};
        const Vector4 clip = mvp * Vector4{v[tri[k]].x, v[tri[k]].y, v[tri[k]].z, 1.0f};
        if (!(clip.w > 1e-6f)) return {};
        x[k] = static_cast<float>(viewport.x) +
               (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(viewport.width);
        y[k] = static_cast<float>(viewport.y) +
               (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(viewport.height);
    }
    const float x0 = *std::min_element(x, x + 6), x1 = *std::max_element(x, x + 6);
    const float y0 = *std::min_element(y, y + 6), y1 = *std::max_element(y, y + 6);
    // Every corner on the box's corners and the two triangles' areas adding up to the box's:
    // they tile it. The projection's rounding moves corners by far less than the tolerance.
    constexpr float Near = 1.0f / 64;
    float area = 0;
    for (int t = 0; t < 6; t += 3) {
        for (int k = t; k < t + 3; ++k)
            if ((std::fabs(x[k] - x0) > Near && std::fabs(x[k] - x1) > Near) ||
                (std::fabs(y[k] - y0) > Near && std::fabs(y[k] - y1) > Near))
                return {};
        area += std::fabs((x[t + 1] - x[t]) * (y[t + 2] - y[t]) -
                          (x[t + 2] - x[t]) * (y[t + 1] - y[t])) * 0.5f;
    }
    const float box = (x1 - x0) * (y1 - y0);
    if (!(box > 0) || !(std::fabs(area - box) <= box * 1e-3f) || !(x0 > -1e7f && x1 < 1e7f) ||
        !(y0 > -1e7f && y1 < 1e7f))
        return {};
    // Pixels whose whole square lies inside; an edge off the pixel grid loses its partial row.
    return {static_cast<int>(std::ceil(x0 - Near)), static_cast<int>(std::ceil(y0 - Near)),
            static_cast<int>(std::floor(x1 + Near)), static_cast<int>(std::floor(y1 + Near))};
}

PixelBox Clipped(PixelBox b, const PixelRect& r) {
    return {std::max(b.x0, r.x), std::max(b.y0, r.y), std::min(b.x1, r.x + r.width),
            std::min(b.y1, r.y + r.height)};
}

}  // namespace

PixelBox FrameRecord::Uncovered(int width, int height) const {
    // A HUD has a handful of opaque panels; more than this are left out, which only keeps
    // more of the screen drawn.
    constexpr int MaxCovers = 16;
    PixelBox covers[MaxCovers];
    int count = 0;
    PixelRect viewport{0, 0, width, height}, scissor;
    bool scissored = false;
    for (const FrameCommand& c : _commands) {
        switch (c.kind) {
            case FrameCommand::Kind::Viewport:
                viewport = c.rect;
                break;
            case FrameCommand::Kind::Scissor:
                scissored = c.hasRect;
                scissor = c.rect;
                break;
            case FrameCommand::Kind::Clear:
                if (c.colour) count = 0;  // what was painted before is cleared away
                break;
            case FrameCommand::Kind::ViewProjection:
                break;
            case FrameCommand::Kind::Draw: {
                const Shader* shader = c.material ? c.material->shader() : nullptr;
                // Adding or multiplying paint over what lies below hides nothing, and a depth
                // test may keep pixels from being painted at all.
                if (!shader || shader->zTest() ||
                    (shader->blend() != BlendMode::Off && shader->blend() != BlendMode::Alpha &&
                     shader->blend() != BlendMode::Premultiplied))
                    break;
                const std::vector<uint32_t>& idx = c.mesh->indices;
                const size_t opaque = std::min<size_t>(c.mesh->coverIndexCount, idx.size());
                for (size_t i = 0; i + 6 <= opaque && count < MaxCovers; i += 6) {
                    PixelBox b = Clipped(RectanglePixels(c, &idx[i], viewport), viewport);
                    if (scissored) b = Clipped(b, scissor);
                    if (!b.empty()) covers[count++] = b;
                }
                break;
            }
        }
    }
    // Bands off the edges, as often as one band's removal lets another reach across.
    PixelBox r{0, 0, width, height};
    for (bool moved = true; moved && !r.empty();) {
        moved = false;
        for (int i = 0; i < count; ++i) {
            const PixelBox& b = covers[i];
            const PixelBox was = r;
            if (b.x0 <= r.x0 && b.x1 >= r.x1) {
                if (b.y0 <= r.y0 && b.y1 > r.y0) r.y0 = b.y1;
                if (b.y1 >= r.y1 && b.y0 < r.y1) r.y1 = b.y0;
            }
            if (b.y0 <= r.y0 && b.y1 >= r.y1) {
                if (b.x0 <= r.x0 && b.x1 > r.x0) r.x0 = b.x1;
                if (b.x1 >= r.x1 && b.x0 < r.x1) r.x1 = b.x0;
            }
            moved = moved || r.x0 != was.x0 || r.y0 != was.y0 || r.x1 != was.x1 || r.y1 != was.y1;
        }
    }
    return r.empty() ? PixelBox{} : r;
}

FrameRecord::MeshMemory::Kept* FrameRecord::MeshMemory::Find(const Mesh* mesh) {
    for (Kept& k : _kept)
        if (k.mesh == mesh) return &k;
    return nullptr;
}

FrameRecord::MeshMemory::Kept& FrameRecord::MeshMemory::Remember(const Mesh& mesh) {
    Kept* k = Find(&mesh);
    if (!k) {
        k = &_kept.emplace_back();
        k->mesh = &mesh;
    }
    k->version = mesh.version();
    Flatten(mesh, k->data);
    k->indices = mesh.indices;
    return *k;
}

void FrameRecord::MeshMemory::BeginFrame() {
    for (Kept& k : _kept) k.seen = false;
}

void FrameRecord::MeshMemory::EndFrame() {
    _kept.erase(std::remove_if(_kept.begin(), _kept.end(), [](const Kept& k) { return !k.seen; }),
                _kept.end());
}

}  // namespace engine
