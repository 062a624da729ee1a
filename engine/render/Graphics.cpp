#include "engine/render/Graphics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

// Plain pointers with constant initialisation: GpuSlot destructors may run during static
// destruction and must still find (or not find) the backend safely.
RenderBackend* g_backend = nullptr;
uint32_t g_nextSerial = 1;

struct OverlayEntry {
    Graphics::OverlayPass pass;
    int order;
};

struct DrawEntry {
    int queue;
    int sortingOrder;
    float distance;
    uint64_t sequence;
    const Mesh* mesh;
    const Material* material;
    const Transform* transform;
};

struct State {
    std::vector<MeshRenderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<DrawEntry> draws;  // reused every camera, so steady frames do not allocate
    Graphics::FrameStats last;
    Graphics::FrameStats current;
    // This frame's commands, and those of the frame the backend keeps: the two swap after a
    // drawn frame, so both keep their capacity.
    FrameRecord record, shown;
    FrameRecord::MeshMemory meshes;
    bool recording = false;  // inside RenderFrame: drawing calls go into `record`
    bool shownValid = false;
    uint32_t shownBackend = 0;
    int shownWidth = 0, shownHeight = 0;
    bool redrawAll = false;
    bool drawing = true;  // SetDrawing
};
// Lasting: renderers and cameras left in scenes at exit unlist themselves from their
// destructors, which may run after this file's statics would have been torn down.
State& S() {
    return Statics::LastingStateOf<State>(&Graphics::Reset);
}
std::vector<OverlayEntry>& Overlays() {
    static std::vector<OverlayEntry> v;
    return v;
}

bool DrawsBefore(const DrawEntry& a, const DrawEntry& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.distance != b.distance) {
        // See-through things go back to front so each blends over what lies behind it; solid
        // ones front to back so the depth test skips hidden pixels.
        return a.queue >= Shader::QueueTransparent ? a.distance > b.distance
                                                   : a.distance < b.distance;
    }
    return a.sequence < b.sequence;
}

void DrawCamera(Camera* cam) {
    State& s = S();
    FrameRecord& b = s.record;
    b.SetViewport({0, 0, Screen::width, Screen::height});
    b.ClearTarget(cam->clearColor, cam->backgroundColor, true);
    b.SetViewProjection(cam->worldToCameraMatrix(), cam->projectionMatrix());
    const Transform* ct = cam->transform();
    const Vector3 camPos = ct->position(), camFwd = ct->forward();
    s.draws.clear();
    for (MeshRenderer* r : s.renderers) {
        GameObject* go = r->gameObject();
        if (!cam->cullingMask.Contains(go->layer())) continue;
        const Material* mat = r->sharedMaterial();
        if (!mat || !mat->shader()) continue;  // nothing to draw with
        const MeshFilter* mf = go->GetComponent<MeshFilter>();
        if (!mf || !mf->mesh || mf->mesh->indices.empty()) continue;
        const Transform* t = go->transform();
        s.draws.push_back({mat->renderQueue(), r->sortingOrder,
                           Vector3::Dot(t->position() - camPos, camFwd), Runtime::SequenceOf(r),
                           mf->mesh, mat, t});
    }
    std::sort(s.draws.begin(), s.draws.end(), DrawsBefore);
    for (const DrawEntry& d : s.draws) b.Draw(*d.mesh, *d.material, d.transform->LocalToWorld());
    s.current.renderers += static_cast<int>(s.draws.size());
}

}  // namespace

RenderBackend::RenderBackend() : _serial(g_nextSerial++) {}

RenderBackend::~RenderBackend() {
    if (g_backend == this) g_backend = nullptr;
}

void GpuSlot::Release() {
    if (handle != 0 && g_backend && g_backend->serial() == backendSerial)
        g_backend->ReleaseSlot(handle);
    handle = 0;
    backendSerial = 0;
    uploadedVersion = 0;
}

void Graphics::SetBackend(RenderBackend* backend) {
    S();  // a backend set is state the reset takes away again
    g_backend = backend;
    Engine::Install(FrameHook::Render, &Graphics::RenderFrame);
}

RenderBackend* Graphics::backend() {
    return g_backend;
}

void Graphics::RenderFrame() {
    State& s = S();
    if (!g_backend) return;
    s.current = {};
    // A new screen size always draws: the kept picture no longer fits it.
    if (!s.drawing && s.shownValid && g_backend->keepsFrames() && s.shownWidth == Screen::width &&
        s.shownHeight == Screen::height) {
        s.current.redrawn = false;
        s.last = s.current;
        return;
    }
    // The frame is first written down, then compared with the frame the backend keeps: only
    // where the two differ is drawn again, and a frame equal to it is not drawn at all.
    FrameRecord& rec = s.record;
    rec.Clear();
    s.recording = true;
    // Few cameras, nearly always in order already: insertion sort by depth, stable.
    auto& cams = s.cameras;
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j)
            std::swap(cams[j], cams[j - 1]);
    if (cams.empty()) {
        // No camera sees anything: show black rather than whatever the buffer held.
        rec.SetViewport({0, 0, Screen::width, Screen::height});
        rec.ClearTarget(true, Color::Black(), true);
    }
    for (Camera* cam : cams) DrawCamera(cam);
    s.current.cameras = static_cast<int>(cams.size());
    if (!Overlays().empty()) {
        rec.SetViewport({0, 0, Screen::width, Screen::height});
        rec.SetViewProjection(Matrix4::Identity(), ScreenPixelProjection());
        for (const OverlayEntry& o : Overlays()) o.pass();
        rec.SetScissor(nullptr);
    }
    s.recording = false;

    const int w = Screen::width, h = Screen::height;
    const bool comparable = g_backend->keepsFrames() && s.shownValid && !s.redrawAll &&
                            s.shownBackend == g_backend->serial() && s.shownWidth == w &&
                            s.shownHeight == h;
    if (!comparable) s.shown.Clear();  // nothing to compare with: every draw is new
    const FrameDamage damage = rec.DamageSince(s.shown, w, h, s.meshes);
    if (comparable && damage.empty()) {
        // The kept picture is this frame's: nothing to draw, nothing to show anew.
        s.current.drawCalls = rec.drawCount();
        s.current.redrawn = false;
        s.last = s.current;
        return;
    }
    if (!comparable || damage.whole)
        // A frame drawn whole is where programs meet their first draw (a level's first frame):
        // all of them go to the driver before the first draw waits for its own.
        for (const FrameCommand& c : rec.commands())
            if (c.kind == FrameCommand::Kind::Draw && c.material && c.material->shader())
                g_backend->BeginBuilding(*c.material->shader());
    g_backend->BeginFrame(w, h);
    g_backend->SetUncovered(rec.Uncovered(w, h).rect());
    if (comparable && !damage.whole) {
        // Each changed box in turn: the frame's commands, clipped to it.
        for (int i = 0; i < damage.count; ++i) {
            g_backend->SetDamage(damage.boxes[i].rect());
            rec.Replay(*g_backend);
        }
        s.current.redrawnPixels = damage.Area();
    } else {
        rec.Replay(*g_backend);
        s.current.redrawnPixels = static_cast<int64_t>(w) * h;
    }
    g_backend->EndFrame();
    s.current.drawCalls = g_backend->drawCalls();
    s.last = s.current;
    std::swap(s.shown, s.record);
    s.shownValid = true;
    s.redrawAll = false;
    s.shownBackend = g_backend->serial();
    s.shownWidth = w;
    s.shownHeight = h;
}

void Graphics::RedrawEverything() {
    S().redrawAll = true;
}

void Graphics::SetDrawing(bool draw) {
    S().drawing = draw;
}

void Graphics::AddOverlayPass(OverlayPass pass, int order) {
    auto& v = Overlays();
    for (const auto& o : v)
        if (o.pass == pass) return;
    auto it = std::upper_bound(v.begin(), v.end(), order,
                               [](int ord, const OverlayEntry& e) { return ord < e.order; });
    v.insert(it, {pass, order});
}

void Graphics::RemoveOverlayPass(OverlayPass pass) {
    auto& v = Overlays();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [pass](const OverlayEntry& e) { return e.pass == pass; }),
            v.end());
}

void Graphics::SetViewProjection(const Matrix4& view, const Matrix4& projection) {
    if (S().recording)
        S().record.SetViewProjection(view, projection);
    else if (g_backend)
        g_backend->SetViewProjection(view, projection);
}

void Graphics::DrawMesh(const Mesh& mesh, const Material& material, const Matrix4& objectToWorld) {
    if (!g_backend || !material.shader() || mesh.indices.empty()) return;  // nothing to draw
    if (S().recording)
        S().record.Draw(mesh, material, objectToWorld);
    else
        g_backend->Draw(mesh, material, objectToWorld);
}

void Graphics::SetScissor(const PixelRect* rect) {
    if (S().recording)
        S().record.SetScissor(rect);
    else if (g_backend)
        g_backend->SetScissor(rect);
}

Matrix4 Graphics::ScreenPixelProjection() {
    return Matrix4::Ortho(0, static_cast<float>(Screen::width), 0,
                          static_cast<float>(Screen::height), -1, 1);
}

const Graphics::FrameStats& Graphics::lastFrame() {
    return S().last;
}

void Graphics::AddRenderer(MeshRenderer* r) {
    auto& v = S().renderers;
    if (std::find(v.begin(), v.end(), r) == v.end()) v.push_back(r);
}

void Graphics::RemoveRenderer(MeshRenderer* r) {
    auto& v = S().renderers;
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
}

void Graphics::AddCamera(Camera* c) {
    auto& v = S().cameras;
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
}

void Graphics::RemoveCamera(Camera* c) {
    auto& v = S().cameras;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

void Graphics::Reset() {
    State& s = S();
    s.renderers.clear();
    s.cameras.clear();
    s.draws.clear();
    s.last = {};
    s.current = {};
    s.record.Clear();
    s.shown.Clear();
    s.meshes.Clear();
    s.recording = false;
    s.shownValid = false;
    s.redrawAll = false;
    s.drawing = true;
    // The backend belongs to the platform surface, which outlives a reset only in tests; they
    // install it again. Overlay passes stay: they belong to modules, like frame hooks.
    g_backend = nullptr;
}

}  // namespace engine
