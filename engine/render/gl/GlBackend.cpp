#include "engine/render/gl/GlBackend.h"

#include <GLES3/gl3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StartTrace.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/DriverAllocations.h"
#include "engine/render/gl/ProgramCache.h"

namespace engine {

namespace {

// Handles carry their table in the top bits so one GpuSlot type serves every resource.
enum : uint32_t { KindMesh = 1u << 28, KindTexture = 2u << 28, KindProgram = 3u << 28 };
constexpr uint32_t KindMask = 0xF0000000u, IndexMask = 0x0FFFFFFFu;

constexpr int FloatsPerVertex = 9;  // position 3, uv 2, colour 4

struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLsizeiptr vboBytes = 0, iboBytes = 0;
    bool live = false;
};

struct TextureGpu {
    GLuint id = 0;
    GLenum target = GL_TEXTURE_2D;  // what the name was first bound as, for good
    bool live = false;
};

struct UniformInfo {
    GLint location = -1;
    GLenum type = 0;
    GLint count = 1;  // array elements the program uses
    int components = 1;
    int unit = -1;             // texture unit for samplers
    bool warnedShape = false;  // a texture of the wrong shape was bound here and reported
    const ShaderProperty* property = nullptr;
    std::vector<float> defaults;  // count * components floats
};

struct ProgramGpu {
    GLuint program = 0;
    bool failed = false;
    bool live = false;
    bool drawn = false;  // has drawn once: its first draw is marked in a traced start, and only
                         // later draws may keep their picture
    // Compiled and linked but not yet asked how that went: its stages are still attached
    // (0 when it came from the program cache). The question waits for the first draw, so the
    // driver may build every program of a frame at once.
    bool pending = false;
    GLuint pendingVs = 0, pendingFs = 0;
    const Shader* shader = nullptr;
    std::vector<UniformInfo> uniforms;
    GLint objectToWorld = -1, matrixVP = -1, matrixMVP = -1, time = -1, screen = -1;
    GLint cullCount = -1, cullList = -1;   // `#pragma cull`'s list, written at every draw
    uint32_t uploadedMaterialVersion = 0;  // material values last uploaded (globally unique)
};

int ComponentsOf(GLenum type) {
    switch (type) {
        case GL_FLOAT_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
            return 4;
        default:
            return 1;
    }
}

class GlBackend final : public GlRenderBackend {
public:
    GlBackend() {
        // GLES3 guarantees 16 fragment texture units; fewer samplers than that in one shader.
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &_maxUnits);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The kept picture may be copied back with a blit (when the copy program cannot be built),
        // which a multisampled frame cannot take: such a frame shades the board every time.
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        _canKeepPictures = sampleBuffers == 0;
        EnableParallelBuilds();
    }
    ~GlBackend() override {
        if (_abandoned) return;  // the names died with their context
        for (GLsync& f : _frameFences)
            if (f) glDeleteSync(f);
        FreeBoardCache();
        FreeFrameTarget();
        if (_copyProgram) glDeleteProgram(_copyProgram);
        if (_copyVao) glDeleteVertexArrays(1, &_copyVao);
        FlushReleases();
        for (auto& m : _meshes) FreeMesh(m);
        for (auto& t : _textures) FreeTexture(t);
        for (auto& p : _programs) FreeProgram(p);
    }

    const char* name() const override { return "gles3"; }

    void AbandonContext() override {
        _abandoned = true;
        // Resources that go away later release their slots to this backend; none of those may
        // reach GL either.
        _released.clear();
    }

    void SetProgramCacheDir(const std::string& dir) override { _programCache.Open(dir); }
    bool drawsPixels() const override { return true; }

    void BeginFrame(int width, int height) override {
        WaitForOldFrames();
        FlushReleases();
        _drawCalls = 0;
        _keptPixelsShaded = 0;
        _keptPixelsCopied = 0;
        _drawsSinceClear = -1;  // no whole-frame clear yet
        _pendingClear = false;
        _viewport = {0, 0, width, height};
        _uncovered = _viewport;
        _panelsCover = _beforePanels = false;
        _scissor = false;
        _damaged = false;
        _width = width;
        _height = height;
        // The first frame that draws goes straight to the screen: keeping it costs a buffer and
        // a copy, which the first picture of a run shows sooner without. Every later one is kept.
        _frameKept = false;
        _toTarget = _canKeepPictures && !_screenKeeps && !_targetFailed && _drewBefore &&
                    EnsureFrameTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo());
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        // Material uploads are remembered per program only within a frame's GL state; a new
        // frame may follow other GL users (tests, tools), so start afresh.
        for (auto& p : _programs) p.uploadedMaterialVersion = 0;
        _boundProgram = 0;
    }

    bool keepsFrames() const override { return _frameKept; }
    void SetUncovered(const PixelRect& r) override {
        _uncovered = Intersection(r, {0, 0, _width, _height});
        _panelsCover = _beforePanels = _uncovered.width < _width || _uncovered.height < _height;
        ApplyScissor();
    }
    void SetScreenKeepsPixels(bool keeps) override { _screenKeeps = keeps; }

    void SetDamage(const PixelRect& r) override {
        _beforePanels = _panelsCover;  // the frame's commands start again, within this box
        if (!_toTarget && !_screenKeeps) return;  // to a swapped screen: every pixel is drawn
        _damaged = true;
        _damage = r;
        ApplyScissor();
    }

    void SetViewport(const PixelRect& r) override {
        glViewport(r.x, r.y, r.width, r.height);
        _viewport = r;
    }

    void SetMaxFramesInFlight(int frames) override {
        _maxFramesInFlight = std::clamp(frames, 0, 2);
    }

    void Clear(bool colour, Color c, bool depth) override {
        FlushClear();
        const bool wholeFrame = colour && WholeFrame() && !_scissor;
        if (wholeFrame) {
            _drawsSinceClear = 0;
            _clearColour = c;
        }
        if (wholeFrame && _canKeepPictures && _cache.valid) {
            // A kept board is likely to be the first thing drawn, and its copy fills every
            // pixel of the frame the HUD leaves showing: clearing the colour first would be a
            // whole-frame write for nothing. The clear waits for the first draw and is dropped
            // if that is the copy.
            _pendingClear = true;
            _pendingDepthClear = depth;
            return;
        }
        // Whatever the panels will cover, the depth below them is cleared as asked.
        ApplyScissor(true, false);
        ClearNow(colour, c, depth);
        ApplyScissor();
    }

    void SetViewProjection(const Matrix4& view, const Matrix4& projection) override {
        _viewProjection = projection * view;
    }

    void SetScissor(const PixelRect* r) override {
        _scissor = r != nullptr;
        if (r) _scissorRect = *r;
        ApplyScissor();
    }

    void Draw(const Mesh& mesh, const Material& material, const Matrix4& objectToWorld) override {
        if (_beforePanels && mesh.coverIndexCount > 0) {
            // The panels and whatever follows them are drawn everywhere.
            _beforePanels = false;
            ApplyScissor();
        }
        const Shader* shader = material.shader();
        if (!shader || mesh.indices.empty()) return;  // nothing to draw
        ProgramGpu* prog = Program(*shader, nullptr);
        if (!prog || prog->failed) return;  // reported once when it failed to build
        MeshGpu* m = MeshBuffers(mesh);
        if (!m) return;
        // A program's first draw goes straight into the frame. Keeping its picture costs a
        // buffer of its own and the copy's program, which a software rasteriser builds at their
        // first use for about as long as the draw itself takes; the first frame of a level
        // shows sooner without them, and the picture is kept from the next frame on.
        const bool cacheable = _canKeepPictures && shader->cacheWhileUnchanged() && prog->drawn &&
                               _drawsSinceClear == 0 && !_scissor && WholeFrame();
        if (_drawsSinceClear >= 0) ++_drawsSinceClear;
        if (!cacheable) FlushClear();
        if (cacheable && DrawFromCache(mesh, material, objectToWorld)) return;
        PixelRect dirty;
        const bool partial = cacheable && DirtyRegion(mesh, material, objectToWorld, &dirty);
        if (_boundProgram != prog->program) {
            glUseProgram(prog->program);
            _boundProgram = prog->program;
        }
        ApplyState(*shader);
        if (prog->objectToWorld >= 0)
            glUniformMatrix4fv(prog->objectToWorld, 1, GL_FALSE, objectToWorld.m);
        if (prog->matrixVP >= 0) glUniformMatrix4fv(prog->matrixVP, 1, GL_FALSE, _viewProjection.m);
        if (prog->matrixMVP >= 0) {
            const Matrix4 mvp = _viewProjection * objectToWorld;
            glUniformMatrix4fv(prog->matrixMVP, 1, GL_FALSE, mvp.m);
        }
        if (prog->time >= 0)
            glUniform4f(prog->time, Time::time, Time::unscaledTime, Time::deltaTime,
                        static_cast<float>(Time::frameCount));
        if (prog->screen >= 0) {
            const float w = static_cast<float>(std::max(_width, 1)),
                        h = static_cast<float>(std::max(_height, 1));
            glUniform4f(prog->screen, w, h, 1.0f / w, 1.0f / h);
        }
        UploadMaterial(*prog, material);
        if (prog->cullCount >= 0) {
            PixelRect shaded = _viewport;
            if (partial)
                shaded = dirty;
            else if (!cacheable)
                shaded = Intersection(_viewport, DrawnRect());
            UploadCullList(*prog, *shader, material, shaded);
        }
        [[maybe_unused]] DriverAllocations
            driver;  // llvmpipe builds its shader variants at the first draw
        if (partial)
            BeginRepainting(dirty, material);
        else if (cacheable)
            BeginCaching(mesh, material, objectToWorld);
        if (!_cache.valid) FlushClear();  // no kept picture after all: drawn into the frame
        glBindVertexArray(m->vao);
        const GLsizei opaque = OpaqueIndices(mesh, *shader, m->indexCount);
        if (opaque > 0) {
            // The mesh's opaque panels replace what lies below them, and nothing earlier in the
            // mesh lies there: they need no blend, which spares reading the frame back.
            glDisable(GL_BLEND);
            glDrawElements(GL_TRIANGLES, opaque, GL_UNSIGNED_INT, nullptr);
            glEnable(GL_BLEND);
        }
        if (m->indexCount > opaque)
            glDrawElements(GL_TRIANGLES, m->indexCount - opaque, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(opaque) *
                                                         sizeof(GLuint)));
        glBindVertexArray(0);
        if (partial || cacheable) ApplyScissor();  // the kept picture was drawn unclipped
        if (cacheable) EndCaching();
        ++_drawCalls;
        // The driver finishes building a program for the first draw's state (and may wait for
        // the picture a kept copy needs): in a traced start that time is the draw's, not the
        // next shader's.
        if (!prog->drawn && StartTrace::enabled())
            StartTrace::Mark("first draw", shader->assetPath());
        prog->drawn = true;
    }

    void EndFrame() override {
        FlushClear();  // nothing was drawn after it
        _drewBefore = _drewBefore || _drawCalls > 0;
        if (_toTarget) {
            // The kept frame goes to the screen whole: what the screen's buffer held is not
            // known after a swap.
            glDisable(GL_SCISSOR_TEST);
            CopyToFrame(_target.texture, 0);
            _frameKept = true;
        }
        if (_screenKeeps && _canKeepPictures) _frameKept = true;
        glUseProgram(0);
        _boundProgram = 0;
        // Marks the frame's end, so a later frame can wait until this one is off the queue.
        if (_maxFramesInFlight > 0) {
            if (_frameFences[_fenceNext]) glDeleteSync(_frameFences[_fenceNext]);
            _frameFences[_fenceNext] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            _fenceNext = (_fenceNext + 1) % 2;
        }
    }

    void Finish() override { glFinish(); }

    bool ReadPixels(int* width, int* height, std::vector<uint8_t>& rgba) override {
        if (_width <= 0 || _height <= 0) return false;
        FlushClear();
        const size_t row = static_cast<size_t>(_width) * 4;
        rgba.resize(row * static_cast<size_t>(_height));
        glBindFramebuffer(GL_FRAMEBUFFER, _toTarget ? _target.fbo : 0);
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo());
        // GL reads the bottom row first; images are stored top row first.
        std::vector<uint8_t> tmp(row);
        for (int y = 0; y < _height / 2; ++y) {
            uint8_t* a = &rgba[static_cast<size_t>(y) * row];
            uint8_t* b = &rgba[static_cast<size_t>(_height - 1 - y) * row];
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
        *width = _width;
        *height = _height;
        return true;
    }

    void BeginBuilding(const Shader& shader) override {
        if (ProgramGpu* p = Lookup(_programs, shader.gpu, KindProgram, serial());
            p && shader.gpu.uploadedVersion == shader.version())
            return;  // built, or on its way
        StartProgram(shader);
    }

    bool PrepareShader(const Shader& shader, std::string* error) override {
        std::string log;
        ProgramGpu* p = Program(shader, &log);
        if (p && !p->failed) return true;
        if (error) *error = log;
        return false;
    }

    void ReleaseSlot(uint32_t handle) override {
        if (!_abandoned) _released.push_back(handle);
    }

private:
    // The browser's offer to build programs on threads of its own applies only once it is
    // taken up. Desktop drivers that make the offer already use their threads unasked.
    static void EnableParallelBuilds() {
#ifdef __EMSCRIPTEN__
        emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                          "KHR_parallel_shader_compile");
#endif
    }

    void ClearNow(bool colour, Color c, bool depth) {
        GLbitfield bits = 0;
        if (colour) {
            glClearColor(c.r, c.g, c.b, c.a);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (depth) {
            glDepthMask(GL_TRUE);
            glClearDepthf(1.0f);
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        if (bits) glClear(bits);
    }

    // Runs the clear that Clear put off, as it would have run then (whole frame, no scissor);
    // `colour` false runs only its depth part (the kept picture's copy covered the colour).
    void FlushClear(bool colour = true) {
        if (!_pendingClear) return;
        _pendingClear = false;
        ApplyScissor(false);
        ClearNow(colour, _clearColour, _pendingDepthClear);
        ApplyScissor();
    }

    // How many of the mesh's leading indices draw without blending: its opaque rectangles,
    // when the shader blends by alpha (with any other blend, opaque paint still mixes).
    static GLsizei OpaqueIndices(const Mesh& mesh, const Shader& shader, GLsizei indexCount) {
        if (shader.blend() != BlendMode::Alpha && shader.blend() != BlendMode::Premultiplied)
            return 0;
        const auto n = static_cast<GLsizei>(std::min<uint32_t>(
            mesh.opaqueIndexCount, static_cast<uint32_t>(std::max(indexCount, 0))));
        return n - n % 3;
    }

    // The framebuffer the frame draws into: the kept frame, or the screen.
    GLuint TargetFbo() const {
        return _toTarget ? _target.fbo : 0;
    }

    static PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
        const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const int x1 = std::min(a.x + a.width, b.x + b.width);
        const int y1 = std::min(a.y + a.height, b.y + b.height);
        return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    }

    // Clips to the frame's damage and, with `withDraw`, to the scissor the draws set and, with
    // `withPanels` too, before the opaque panels to what they leave showing.
    void ApplyScissor(bool withDraw = true, bool withPanels = true) {
        const bool panels = withDraw && withPanels && _beforePanels;
        if (!_damaged && !(withDraw && _scissor) && !panels) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const PixelRect r = DrawnRect(withDraw, withPanels);
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, r.y, r.width, r.height);
    }

    // The pixels drawing reaches now, as ApplyScissor clips it.
    PixelRect DrawnRect(bool withDraw = true, bool withPanels = true) const {
        PixelRect r{0, 0, _width, _height};
        if (_damaged) r = Intersection(r, _damage);
        if (withDraw && _scissor) r = Intersection(r, _scissorRect);
        if (withDraw && withPanels && _beforePanels) r = Intersection(r, _uncovered);
        return r;
    }

    // The picture of every frame after the first: drawn here, then copied to the screen, so a
    // frame can redraw just the part that changed (or nothing) and show the rest as it was.
    struct FrameTarget {
        GLuint fbo = 0, texture = 0, depth = 0;
        int width = 0, height = 0;
    };

    // An RGBA8 texture the size of the frame, fetched unfiltered by the copies.
    GLuint ScreenTexture() const {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return id;
    }

    bool EnsureFrameTarget() {
        FrameTarget& t = _target;
        if (t.fbo && t.width == _width && t.height == _height) return true;
        FreeFrameTarget();
        t.texture = ScreenTexture();
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _width, _height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // Frames are then drawn whole, straight to the screen, as before there was a kept one.
            FreeFrameTarget();
            _targetFailed = true;
            return false;
        }
        t.width = _width;
        t.height = _height;
        return true;
    }

    void FreeFrameTarget() {
        if (_target.fbo) glDeleteFramebuffers(1, &_target.fbo);
        if (_target.texture) glDeleteTextures(1, &_target.texture);
        if (_target.depth) glDeleteRenderbuffers(1, &_target.depth);
        _target = FrameTarget{};
        _frameKept = false;
    }

    bool WholeFrame() const {
        return _viewport.x == 0 && _viewport.y == 0 && _viewport.width == _width &&
               _viewport.height == _height;
    }

    // A driver that queues frames without bound (software rasterisers, offscreen surfaces that
    // never block on a display) would let the CPU run ahead and hold every queued frame's data.
    // Before a new frame starts, the frame before last must have finished.
    void WaitForOldFrames() {
        if (_maxFramesInFlight <= 0) return;
        const int oldest = _maxFramesInFlight == 1 ? (_fenceNext + 1) % 2 : _fenceNext;
        GLsync& f = _frameFences[oldest];
        if (!f) return;
        glClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, 5'000'000'000ull);
        glDeleteSync(f);
        f = nullptr;
    }

    // A shader marked `#pragma cache unchanged` draws the first thing after a whole-frame clear
    // (the board) and depends only on its material, mesh, placement and camera. Its picture,
    // with the clear under it, is kept in a texture and copied back while none of those change,
    // so a still board costs one copy instead of shading every pixel again. When the material's
    // owner hints where its changes lie (a dragged shape), only that box is shaded again into the
    // kept picture; any change it did not hint means a full redraw.
    struct BoardCache {
        GLuint fbo = 0, texture = 0;
        int width = 0, height = 0;
        bool valid = false;
        const Mesh* mesh = nullptr;
        uint32_t meshVersion = 0;
        const Material* material = nullptr;
        uint32_t materialVersion = 0;
        Matrix4 objectToWorld, viewProjection;
        Color clear;
        // The part of the picture drawn: what the HUD's panels left showing when it was made.
        PixelRect held;
    };

    // The kept picture shows this mesh, material, placement, camera and clear (the material
    // perhaps at an older version).
    bool CacheShowsSame(const Mesh& mesh, const Material& material, const Matrix4& o2w) const {
        const BoardCache& c = _cache;
        // Matrices compare by their bits: any change at all, even 0 to -0, makes a new picture.
        // NOLINTBEGIN(bugprone-suspicious-memory-comparison)
        return c.valid && c.width == _width && c.height == _height && c.mesh == &mesh &&
               c.meshVersion == mesh.version() && c.material == &material &&
               std::memcmp(c.objectToWorld.m, o2w.m, sizeof o2w.m) == 0 &&
               std::memcmp(c.viewProjection.m, _viewProjection.m, sizeof o2w.m) == 0 &&
               c.clear.r == _clearColour.r && c.clear.g == _clearColour.g &&
               c.clear.b == _clearColour.b && c.clear.a == _clearColour.a && Holds(DrawnRect());
        // NOLINTEND(bugprone-suspicious-memory-comparison)
    }

    // The kept picture has every pixel of `r` (an empty one needs none).
    bool Holds(const PixelRect& r) const {
        const PixelRect& h = _cache.held;
        return r.width <= 0 || r.height <= 0 ||
               (r.x >= h.x && r.y >= h.y && r.x + r.width <= h.x + h.width &&
                r.y + r.height <= h.y + h.height);
    }

    bool CacheMatches(const Mesh& mesh, const Material& material, const Matrix4& o2w) const {
        return CacheShowsSame(mesh, material, o2w) && _cache.materialVersion == material.version();
    }

    // The kept picture goes back into the frame as one screen-covering triangle that fetches
    // each pixel unfiltered, an exact copy like a blit. A software driver builds its blit
    // program from scratch in every process (tens of milliseconds on the first frame), while
    // this program and its build come from the driver's shader cache like every other.
    // Where opaque panels will cover the frame (the HUD's bars) nothing of the picture would
    // show: the copy stops at their edges. It fills every other pixel's colour, and the panels
    // the rest, so a clear put off for it needs only its depth part.
    void CopyCacheToFrame() {
        const PixelRect r = DrawnRect();
        if (r.width > 0 && r.height > 0) {
            ApplyScissor();
            CopyToFrame(_cache.texture, TargetFbo());
            _keptPixelsCopied += static_cast<int64_t>(r.width) * r.height;
        }
        FlushClear(false);
    }

    // Copies a screen-sized picture into framebuffer `to` (within the scissor, if on).
    void CopyToFrame(GLuint texture, GLuint to) {
        const GLuint from = texture == _cache.texture ? _cache.fbo : _target.fbo;
        glBindFramebuffer(GL_FRAMEBUFFER, to);
        if (!CopyProgram()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
            glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, to);
            return;
        }
        glUseProgram(_copyProgram);
        _boundProgram = _copyProgram;
        glUniform2f(_copySize, static_cast<float>(_width), static_cast<float>(_height));
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(_copyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    // Built at the first copy; false (and the blit is used) if the driver refuses it. The pixel
    // to fetch comes in as one vec2 varying, the board's own layout of inputs, rather than from
    // gl_FragCoord: a software rasteriser builds a triangle set-up routine for each layout it
    // meets, and this one it has already built for the board.
    bool CopyProgram() {
        if (_copyProgram) return true;
        if (_copyFailed) return false;
        static const char* const vertex =
            "#version 300 es\n"
            "uniform vec2 size;\n"
            "out vec2 pixel;\n"
            "void main() {\n"
            "    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
            "    pixel = (p * 0.5 + 0.5) * size;\n"
            "    gl_Position = vec4(p, 0.0, 1.0);\n"
            "}\n";
        static const char* const fragment =
            "#version 300 es\n"
            "precision highp float;\n"
            "uniform highp sampler2D kept;\n"
            "in vec2 pixel;\n"
            "out vec4 colour;\n"
            "void main() { colour = texelFetch(kept, ivec2(pixel), 0); }\n";
        std::string unused;  // a driver that refuses it gets the blit instead
        const GLuint program = BuildProgram(vertex, fragment, nullptr, unused);
        if (!program) {
            _copyFailed = true;
            return false;
        }
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "kept"), 0);
        _copySize = glGetUniformLocation(program, "size");
        _boundProgram = program;
        glGenVertexArrays(1, &_copyVao);  // no attributes: the vertex stage makes the triangle
        _copyProgram = program;
        return true;
    }

    bool DrawFromCache(const Mesh& mesh, const Material& material, const Matrix4& o2w) {
        if (!CacheMatches(mesh, material, o2w)) return false;
        CopyCacheToFrame();
        ++_drawCalls;
        return true;
    }

    // When only the material changed since the kept picture and its hints bound every change,
    // the pixels to shade again: the hinted box on screen, widened for anti-aliasing. False means
    // draw everything again.
    bool DirtyRegion(const Mesh& mesh, const Material& material, const Matrix4& o2w,
                     PixelRect* out) const {
        if (!CacheShowsSame(mesh, material, o2w)) return false;
        Vector3 lo, hi;
        if (!material.ChangedRegionSince(_cache.materialVersion, &lo, &hi)) return false;
        return OnScreen(lo, hi, out);
    }

    // The pixels a world box covers, two wider on each side (edges blend over a pixel, and
    // derivatives read a pixel's neighbours), clamped to the frame. False when the box has no
    // finite place on screen (behind the eye, NaN, out of range).
    bool OnScreen(const Vector3& lo, const Vector3& hi, PixelRect* out) const {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int k = 0; k < 8; ++k) {
            const Vector4 corner{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y,
                                 (k & 4) ? hi.z : lo.z, 1.0f};
            const Vector4 clip = _viewProjection * corner;
            if (!(clip.w > 1e-6f)) return false;  // behind the eye: no finite box on screen
            const float sx = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(_width);
            const float sy = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(_height);
            x0 = std::min(x0, sx);
            y0 = std::min(y0, sy);
            x1 = std::max(x1, sx);
            y1 = std::max(y1, sy);
        }
        // The comparison form also turns NaN into a false.
        const float margin = 2.0f;
        if (!(x0 > -1e7f && y0 > -1e7f && x1 < 1e7f && y1 < 1e7f)) return false;
        const int ix0 = std::clamp(static_cast<int>(std::floor(x0 - margin)), 0, _width);
        const int iy0 = std::clamp(static_cast<int>(std::floor(y0 - margin)), 0, _height);
        const int ix1 = std::clamp(static_cast<int>(std::ceil(x1 + margin)), 0, _width);
        const int iy1 = std::clamp(static_cast<int>(std::ceil(y1 + margin)), 0, _height);
        *out = {ix0, iy0, std::max(ix1 - ix0, 0), std::max(iy1 - iy0, 0)};
        return true;
    }

    // Writes `#pragma cull`'s list for a draw that shades `shaded`: the elements whose box
    // meets it, or all of them when the material holds no boxes for every element.
    void UploadCullList(const ProgramGpu& p, const Shader& shader, const Material& material,
                        const PixelRect& shaded) {
        const int n = std::min(shader.cullElements(), static_cast<int>(_cullScratch.size()));
        const Material::Value* lo = material.FindValue(shader.cullMinID());
        const Material::Value* hi = material.FindValue(shader.cullMaxID());
        const size_t floats = static_cast<size_t>(n) * 4;
        const bool boxes = lo && hi && lo->isVector && hi->isVector && lo->data.size() >= floats &&
                           hi->data.size() >= floats;
        GLint count = 0;
        for (int i = 0; i < n; ++i) {
            if (boxes) {
                const float* a = &lo->data[static_cast<size_t>(i) * 4];
                const float* b = &hi->data[static_cast<size_t>(i) * 4];
                if (a[0] > b[0] || a[1] > b[1] || a[2] > b[2]) continue;  // empty
                PixelRect r;
                if (OnScreen({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, &r)) {
                    const PixelRect met = Intersection(r, shaded);
                    if (met.width == 0 || met.height == 0) continue;  // paints nowhere shaded
                }
            }
            _cullScratch[static_cast<size_t>(count++)] = i;
        }
        glUniform1i(p.cullCount, count);
        if (count > 0 && p.cullList >= 0) glUniform1iv(p.cullList, count, _cullScratch.data());
    }

    // Shades only `dirty` into the kept picture (on a fresh clear there), which then holds the
    // material's present state.
    void BeginRepainting(const PixelRect& dirty, const Material& material) {
        glBindFramebuffer(GL_FRAMEBUFFER, _cache.fbo);
        // Outside what the picture holds there is nothing to mend.
        const PixelRect r = Intersection(dirty, _cache.held);
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, r.y, r.width, r.height);
        glClearColor(_clearColour.r, _clearColour.g, _clearColour.b, _clearColour.a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT);
        _cache.materialVersion = material.version();
        _keptPixelsShaded += static_cast<int64_t>(r.width) * r.height;
    }

    void BeginCaching(const Mesh& mesh, const Material& material, const Matrix4& o2w) {
        BoardCache& c = _cache;
        c.valid = false;
        if (c.width != _width || c.height != _height || !c.fbo) {
            FreeBoardCache();
            c.texture = ScreenTexture();
            glGenFramebuffers(1, &c.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.texture,
                                   0);
            c.width = _width;
            c.height = _height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo());
            FreeBoardCache();
            return;
        }
        // The whole board goes into its picture, but for what the panels hide: a frame that
        // needs more (the panels gone) draws the picture again.
        const PixelRect held = _beforePanels ? _uncovered : PixelRect{0, 0, _width, _height};
        glEnable(GL_SCISSOR_TEST);
        glScissor(held.x, held.y, held.width, held.height);
        glClearColor(_clearColour.r, _clearColour.g, _clearColour.b, _clearColour.a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT);
        c.mesh = &mesh;
        c.meshVersion = mesh.version();
        c.material = &material;
        c.materialVersion = material.version();
        c.objectToWorld = o2w;
        c.viewProjection = _viewProjection;
        c.clear = _clearColour;
        c.held = held;
        c.valid = true;
        _keptPixelsShaded += static_cast<int64_t>(held.width) * held.height;
    }

    void EndCaching() {
        if (!_cache.valid) return;  // drawn straight into the frame
        CopyCacheToFrame();
    }

    void FreeBoardCache() {
        if (_cache.fbo) glDeleteFramebuffers(1, &_cache.fbo);
        if (_cache.texture) glDeleteTextures(1, &_cache.texture);
        _cache = BoardCache{};
    }

    template <class T>
    static uint32_t NewEntry(std::vector<T>& table, uint32_t kind) {
        for (size_t i = 0; i < table.size(); ++i)
            if (!table[i].live) {
                table[i] = T{};
                table[i].live = true;
                return kind | static_cast<uint32_t>(i + 1);
            }
        table.emplace_back();
        table.back().live = true;
        return kind | static_cast<uint32_t>(table.size());
    }

    template <class T>
    static T* Lookup(std::vector<T>& table, const GpuSlot& slot, uint32_t kind, uint32_t serial) {
        if (slot.handle == 0 || slot.backendSerial != serial || (slot.handle & KindMask) != kind)
            return nullptr;
        const uint32_t i = (slot.handle & IndexMask) - 1;
        if (i >= table.size() || !table[i].live) return nullptr;
        return &table[i];
    }

    void FlushReleases() {
        for (uint32_t h : _released) {
            const uint32_t i = (h & IndexMask) - 1;
            switch (h & KindMask) {
                case KindMesh:
                    if (i < _meshes.size()) FreeMesh(_meshes[i]);
                    break;
                case KindTexture:
                    if (i < _textures.size()) FreeTexture(_textures[i]);
                    break;
                case KindProgram:
                    if (i < _programs.size()) {
                        if (_boundProgram == _programs[i].program) _boundProgram = 0;
                        FreeProgram(_programs[i]);
                    }
                    break;
                default:
                    break;
            }
        }
        _released.clear();
    }

    static void FreeMesh(MeshGpu& m) {
        if (!m.live) return;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = MeshGpu{};
    }
    static void FreeTexture(TextureGpu& t) {
        if (!t.live) return;
        glDeleteTextures(1, &t.id);
        t = TextureGpu{};
    }
    static void FreeProgram(ProgramGpu& p) {
        if (!p.live) return;
        if (p.pendingVs) glDeleteShader(p.pendingVs);
        if (p.pendingFs) glDeleteShader(p.pendingFs);
        if (p.program) glDeleteProgram(p.program);
        p = ProgramGpu{};
    }

    MeshGpu* MeshBuffers(const Mesh& mesh) {
        MeshGpu* m = Lookup(_meshes, mesh.gpu, KindMesh, serial());
        if (!m) {
            mesh.gpu.handle = NewEntry(_meshes, KindMesh);
            mesh.gpu.backendSerial = serial();
            mesh.gpu.uploadedVersion = 0;
            m = &_meshes[(mesh.gpu.handle & IndexMask) - 1];
            glGenVertexArrays(1, &m->vao);
            glGenBuffers(1, &m->vbo);
            glGenBuffers(1, &m->ibo);
            glBindVertexArray(m->vao);
            glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
            const GLsizei stride = FloatsPerVertex * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(5 * sizeof(float)));
            glBindVertexArray(0);
        }
        if (mesh.gpu.uploadedVersion == mesh.version()) return m;
        // A mesh whose arrays disagree would read past its data: draw nothing instead.
        const size_t n = mesh.vertices.size();
        if ((!mesh.uv.empty() && mesh.uv.size() != n) ||
            (!mesh.colors.empty() && mesh.colors.size() != n))
            return nullptr;
        for (uint32_t i : mesh.indices)
            if (i >= n) return nullptr;
        _vertexScratch.resize(n * FloatsPerVertex);
        for (size_t i = 0; i < n; ++i) {
            float* v = &_vertexScratch[i * FloatsPerVertex];
            v[0] = mesh.vertices[i].x;
            v[1] = mesh.vertices[i].y;
            v[2] = mesh.vertices[i].z;
            const Vector2 uv = mesh.uv.empty() ? Vector2{0, 0} : mesh.uv[i];
            v[3] = uv.x;
            v[4] = uv.y;
            const Color c = mesh.colors.empty() ? Color::White() : mesh.colors[i];
            v[5] = c.r;
            v[6] = c.g;
            v[7] = c.b;
            v[8] = c.a;
        }
        const auto vBytes = static_cast<GLsizeiptr>(_vertexScratch.size() * sizeof(float));
        const auto iBytes = static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
        if (vBytes <= m->vboBytes) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, vBytes, _vertexScratch.data());
        } else {
            glBufferData(GL_ARRAY_BUFFER, vBytes, _vertexScratch.data(), GL_DYNAMIC_DRAW);
            m->vboBytes = vBytes;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
        if (iBytes <= m->iboBytes) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, iBytes, mesh.indices.data());
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, iBytes, mesh.indices.data(), GL_DYNAMIC_DRAW);
            m->iboBytes = iBytes;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m->indexCount = static_cast<GLsizei>(mesh.indices.size());
        mesh.gpu.uploadedVersion = mesh.version();
        return m;
    }

    // Binds tex to the active unit, uploading it when it changed. A texture made on demand
    // (Texture::SetTexelMaker) is made here, at the first draw that samples it.
    GLuint TextureId(Texture& tex) {
        tex.MakeTexels();
        const bool volume = tex.dimension() == TextureDimension::Tex3D;
        const GLenum target = volume ? GL_TEXTURE_3D : GL_TEXTURE_2D;
        TextureGpu* t = Lookup(_textures, tex.gpu, KindTexture, serial());
        if (!t) {
            tex.gpu.handle = NewEntry(_textures, KindTexture);
            tex.gpu.backendSerial = serial();
            tex.gpu.uploadedVersion = 0;
            t = &_textures[(tex.gpu.handle & IndexMask) - 1];
            glGenTextures(1, &t->id);
            t->target = target;
        } else if (t->target != target) {
            // A GL texture keeps the target it was first bound to: a new shape needs a new name.
            glDeleteTextures(1, &t->id);
            glGenTextures(1, &t->id);
            t->target = target;
            tex.gpu.uploadedVersion = 0;
        }
        glBindTexture(target, t->id);
        if (tex.gpu.uploadedVersion != tex.version()) {
            const bool empty = tex.width() == 0 || tex.height() == 0 || tex.pixels().empty();
            static const uint8_t white[4] = {255, 255, 255, 255};
            const bool half = !empty && tex.format() == TextureFormat::RGBA16F;
            const GLint internal = half ? GL_RGBA16F : GL_RGBA8;
            const GLenum type = half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
            const void* data = empty ? white : tex.pixels().data();
            const GLsizei w = empty ? 1 : tex.width(), h = empty ? 1 : tex.height();
            if (volume)
                glTexImage3D(GL_TEXTURE_3D, 0, internal, w, h, empty ? 1 : tex.depth(), 0, GL_RGBA,
                             type, data);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, GL_RGBA, type, data);
            tex.gpu.uploadedVersion = tex.version();
        }
        // Sampling settings are public fields and may change without a new version.
        const GLint filter = tex.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = tex.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
        if (volume) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
        return t->id;
    }

    // A stage handed to the compiler. Nothing asks how it went yet: a status query waits for
    // the compiler, and a browser answers it only after a trip to its GPU process.
    static GLuint CompileStage(GLenum type, const std::string& source) {
        GLuint s = glCreateShader(type);
        const char* text = source.c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    }

    // The compiler's lines for a stage that failed (mapped to the shader's own files when there
    // is one), or nothing when it compiled.
    static std::string StageErrors(GLuint s, const Shader* shader) {
        GLint ok = GL_FALSE;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return {};
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, info.data());
        info.resize(std::strlen(info.c_str()));
        return shader ? shader->MapCompilerLog(info) : info;
    }

    // Compiles both stages and links them, asking nothing: the program's stages go into `vs`
    // and `fs` for FinishLinking. A program an earlier run kept comes back with both 0.
    GLuint StartLinking(const std::string& vertex, const std::string& fragment, GLuint* vs,
                        GLuint* fs) {
        *vs = *fs = 0;
        if (const GLuint kept = _programCache.Load(vertex, fragment)) return kept;
        *vs = CompileStage(GL_VERTEX_SHADER, vertex);
        *fs = CompileStage(GL_FRAGMENT_SHADER, fragment);
        const GLuint program = glCreateProgram();
        _programCache.LinkHint(program);
        glAttachShader(program, *vs);
        glAttachShader(program, *fs);
        glLinkProgram(program);
        return program;
    }

    // Waits for a program StartLinking began and keeps it for the next run; 0 (the program
    // deleted) with the compiler's or linker's reasons in `log` when it failed.
    GLuint FinishLinking(GLuint program, GLuint vs, GLuint fs, const std::string& vertex,
                         const std::string& fragment, const Shader* shader, std::string& log) {
        if (!vs) return program;  // from the program cache, checked when it was loaded
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            log += StageErrors(vs, shader);
            log += StageErrors(fs, shader);
            if (log.empty()) {
                GLint len = 0;
                glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
                std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
                glGetProgramInfoLog(program, len, nullptr, info.data());
                info.resize(std::strlen(info.c_str()));
                log += (shader ? shader->assetPath() : std::string("program")) +
                       ": link error: " + info;
            }
        }
        glDetachShader(program, vs);
        glDetachShader(program, fs);
        glDeleteShader(vs);
        glDeleteShader(fs);
        if (!ok) {
            glDeleteProgram(program);
            return 0;
        }
        _programCache.Store(program, vertex, fragment);
        return program;
    }

    // The program two stage sources make, built at once. 0 with the reasons in `log`.
    GLuint BuildProgram(const std::string& vertex, const std::string& fragment,
                        const Shader* shader, std::string& log) {
        GLuint vs = 0, fs = 0;
        const GLuint program = StartLinking(vertex, fragment, &vs, &fs);
        return FinishLinking(program, vs, fs, vertex, fragment, shader, log);
    }

    ProgramGpu* Program(const Shader& shader, std::string* logOut) {
        if (ProgramGpu* p = Lookup(_programs, shader.gpu, KindProgram, serial());
            p && shader.gpu.uploadedVersion == shader.version()) {
            if (p->pending) FinishProgram(*p, shader, logOut);
            if (logOut && p->failed) *logOut = _failLogs[(shader.gpu.handle & IndexMask) - 1];
            return p;
        }
        ProgramGpu& p = StartProgram(shader);
        FinishProgram(p, shader, logOut);
        return &p;
    }

    // Makes (or remakes) the shader's entry and hands its program to the driver to build.
    ProgramGpu& StartProgram(const Shader& shader) {
        if (ProgramGpu* stale = Lookup(_programs, shader.gpu, KindProgram, serial())) {
            // The shader changed in place: rebuild in the same entry.
            if (_boundProgram == stale->program) _boundProgram = 0;
            FreeProgram(*stale);
            stale->live = true;
        } else {
            shader.gpu.handle = NewEntry(_programs, KindProgram);
        }
        [[maybe_unused]] DriverAllocations driver;
        shader.gpu.backendSerial = serial();
        shader.gpu.uploadedVersion = shader.version();
        const size_t index = (shader.gpu.handle & IndexMask) - 1;
        if (_failLogs.size() <= index) _failLogs.resize(index + 1);
        _failLogs[index].clear();
        ProgramGpu& p = _programs[index];
        p.shader = &shader;
        p.program =
            StartLinking(shader.StageSource(Shader::Stage::Vertex),
                         shader.StageSource(Shader::Stage::Fragment), &p.pendingVs, &p.pendingFs);
        p.pending = true;
        return p;
    }

    // Waits for the entry's program, reports it once if it failed, and reads its uniforms.
    void FinishProgram(ProgramGpu& entry, const Shader& shader, std::string* logOut) {
        [[maybe_unused]] DriverAllocations driver;
        ProgramGpu* p = &entry;
        p->pending = false;
        const size_t index = (shader.gpu.handle & IndexMask) - 1;
        std::string log;
        p->program = FinishLinking(p->program, p->pendingVs, p->pendingFs,
                                   shader.StageSource(Shader::Stage::Vertex),
                                   shader.StageSource(Shader::Stage::Fragment), &shader, log);
        p->pendingVs = p->pendingFs = 0;
        if (!log.empty()) {
            p->failed = true;
            if (p->program) glDeleteProgram(p->program);
            p->program = 0;
            // Said once per shader; its draws are skipped and the frame goes on, but the run
            // ends with status 2 after it, as for any other broken content file.
            Log::Error("tintwell: shader %s failed to build:\n%s", shader.assetPath().c_str(),
                       log.c_str());
            Engine::Quit(2);
            _failLogs[index] = log;
            if (logOut) *logOut = log;
            return;
        }
        Introspect(*p, shader);
        StartTrace::Mark("shader built", shader.assetPath());
    }

    void Introspect(ProgramGpu& p, const Shader& shader) {
        p.objectToWorld = glGetUniformLocation(p.program, "tw_ObjectToWorld");
        p.matrixVP = glGetUniformLocation(p.program, "tw_MatrixVP");
        p.matrixMVP = glGetUniformLocation(p.program, "tw_MatrixMVP");
        p.time = glGetUniformLocation(p.program, "tw_Time");
        p.screen = glGetUniformLocation(p.program, "tw_ScreenSize");
        p.cullCount = glGetUniformLocation(p.program, "tw_CullCount");
        p.cullList = glGetUniformLocation(p.program, "tw_Cull");
        _cullScratch.resize(
            std::max(_cullScratch.size(), static_cast<size_t>(shader.cullElements())));
        GLint count = 0;
        glGetProgramiv(p.program, GL_ACTIVE_UNIFORMS, &count);
        glUseProgram(p.program);
        _boundProgram = p.program;
        int nextUnit = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[256];
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p.program, static_cast<GLuint>(i), sizeof name, &len, &size, &type,
                               name);
            std::string n(name, static_cast<size_t>(len));
            if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
            const ShaderProperty* prop = shader.FindProperty(Shader::PropertyToID(n));
            if (!prop) continue;  // an engine uniform or a uniform block member
            UniformInfo u;
            u.location = glGetUniformLocation(p.program, n.c_str());
            u.type = type;
            u.count = size;
            u.components = ComponentsOf(type);
            u.property = prop;
            if (type == GL_SAMPLER_2D || type == GL_SAMPLER_3D) {
                if (nextUnit >= _maxUnits) continue;  // more samplers than the GPU has units
                u.unit = nextUnit++;
                glUniform1i(u.location, u.unit);
            } else {
                u.defaults.resize(static_cast<size_t>(u.count) * u.components);
                for (GLint e = 0; e < u.count; ++e)
                    for (int k = 0; k < u.components; ++k)
                        u.defaults[static_cast<size_t>(e) * u.components + k] =
                            prop->defaultValue[k];
                _uniformScratch.resize(std::max(_uniformScratch.size(), u.defaults.size()));
                _intScratch.resize(std::max(_intScratch.size(), u.defaults.size()));
            }
            p.uniforms.push_back(std::move(u));
        }
    }

    void UploadMaterial(ProgramGpu& p, const Material& material) {
        for (UniformInfo& u : p.uniforms) {
            if (u.unit < 0) continue;
            Texture* tex = material.GetTexture(u.property->id);
            const TextureDimension shape =
                u.property->volume ? TextureDimension::Tex3D : TextureDimension::Tex2D;
            if (tex && tex->dimension() != shape) {
                // Sampling a texture of the other shape is undefined in GL: the default instead.
                if (!u.warnedShape)
                    Log::Warning("tintwell: %s: %s takes a %s texture; drawing it with %s",
                                 p.shader->assetPath().c_str(), u.property->name.c_str(),
                                 u.property->volume ? "3-D" : "2-D",
                                 u.property->defaultBlack ? "black" : "white");
                u.warnedShape = true;
                tex = nullptr;
            }
            if (!tex)
                tex = u.property->defaultBlack ? Texture::black(shape) : Texture::white(shape);
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            TextureId(*tex);
        }
        glActiveTexture(GL_TEXTURE0);
        if (p.uploadedMaterialVersion == material.version()) return;
        p.uploadedMaterialVersion = material.version();
        for (const UniformInfo& u : p.uniforms) {
            if (u.unit >= 0) continue;
            const Material::Value* v = material.FindValue(u.property->id);
            const float* src = u.defaults.data();
            if (v && !v->data.empty()) {
                // Stored values cover what they cover; the rest of the uniform reads defaults.
                const size_t stride = v->isVector ? 4 : 1;
                const size_t have = v->data.size() / stride;
                float* dst = _uniformScratch.data();
                for (GLint e = 0; e < u.count; ++e)
                    for (int k = 0; k < u.components; ++k) {
                        const size_t o = static_cast<size_t>(e) * u.components + k;
                        dst[o] = static_cast<size_t>(e) < have && static_cast<size_t>(k) < stride
                                     ? v->data[static_cast<size_t>(e) * stride + k]
                                     : u.defaults[o];
                    }
                src = dst;
            }
            switch (u.type) {
                case GL_FLOAT:
                    glUniform1fv(u.location, u.count, src);
                    break;
                case GL_FLOAT_VEC2:
                    glUniform2fv(u.location, u.count, src);
                    break;
                case GL_FLOAT_VEC3:
                    glUniform3fv(u.location, u.count, src);
                    break;
                case GL_FLOAT_VEC4:
                    glUniform4fv(u.location, u.count, src);
                    break;
                case GL_INT:
                    for (GLint e = 0; e < u.count; ++e) {
                        const float f = src[e];
                        // Clamp: a float outside int range has no int value.
                        _intScratch[static_cast<size_t>(e)] = f != f                ? 0
                                                              : f <= -2147483648.0f ? INT32_MIN
                                                              : f >= 2147483647.0f
                                                                  ? INT32_MAX
                                                                  : static_cast<GLint>(f);
                    }
                    // One call from the array's own location: GLES does not promise that
                    // the elements' locations follow each other.
                    glUniform1iv(u.location, u.count, _intScratch.data());
                    break;
                default:
                    break;  // a type the shader parser does not offer as a property
            }
        }
    }

    void ApplyState(const Shader& s) {
        if (s.zTest())
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthMask(s.zWrite() ? GL_TRUE : GL_FALSE);
        switch (s.blend()) {
            case BlendMode::Off:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha of the target accumulates coverage, so an opaque background stays opaque.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Premultiplied:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Multiply:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
                break;
        }
    }

    std::vector<MeshGpu> _meshes;
    std::vector<TextureGpu> _textures;
    std::vector<ProgramGpu> _programs;
    std::vector<std::string> _failLogs;
    std::vector<uint32_t> _released;
    std::vector<float> _vertexScratch;
    std::vector<float> _uniformScratch;
    std::vector<GLint> _intScratch;
    std::vector<GLint> _cullScratch;  // UploadCullList's indices
    GLuint _boundProgram = 0;
    Matrix4 _viewProjection;
    GLint _maxUnits = 16;
    int _width = 0, _height = 0;
    PixelRect _viewport;
    PixelRect _uncovered;   // outside it, opaque draws later in the frame cover every pixel
    bool _panelsCover = false;   // _uncovered is less than the frame
    bool _beforePanels = false;  // no draw with opaque panels yet: draws stay within _uncovered
    bool _scissor = false;  // the draws' own scissor is on
    PixelRect _scissorRect;
    bool _damaged = false;  // only _damage of the kept frame is drawn again
    PixelRect _damage;
    FrameTarget _target;
    bool _toTarget = false;   // this frame draws into _target
    bool _frameKept = false;  // _target holds the last frame
    bool _targetFailed = false;
    bool _screenKeeps = false;  // the screen's buffer is the kept frame (SetScreenKeepsPixels)
    bool _drewBefore = false;   // some earlier frame drew something
    int _drawsSinceClear = -1;  // draws since a whole-frame colour clear; -1 = none this frame
    Color _clearColour;
    bool _pendingClear = false;  // a whole-frame clear of _clearColour not yet run
    bool _pendingDepthClear = false;
    BoardCache _cache;
    ProgramCache _programCache;             // programs linked by earlier runs
    GLuint _copyProgram = 0, _copyVao = 0;  // copies the kept picture into the frame
    GLint _copySize = -1;
    bool _copyFailed = false;
    bool _canKeepPictures = true;
    bool _abandoned = false;  // its context was lost: no GL call any more
    int _maxFramesInFlight = 2;
    GLsync _frameFences[2] = {nullptr, nullptr};
    int _fenceNext = 0;
};

}  // namespace

std::unique_ptr<GlRenderBackend> CreateGlBackend() {
    return std::make_unique<GlBackend>();
}

}  // namespace engine
