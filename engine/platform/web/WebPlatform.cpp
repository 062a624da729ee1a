#include "engine/platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StartTrace.h"
#include "engine/input/Input.h"
#include "engine/input/TouchEmulation.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/services/Haptics.h"

namespace engine {

namespace {

constexpr const char* Canvas = "#canvas";

// What the page's self-test reads through the exported functions below. Frames presented is the
// web backend's own count; the rest comes from engine::Input.
int g_framesPresented = 0;
int g_contextsRestored = 0;

// The page keeps its loading screen up until the game's first frame is drawn, and takes it down
// in the same animation frame, so no empty canvas shows between the two.
// clang-format off
EM_JS(void, tw_first_frame_drawn, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

// Haptic taps through the browser's vibration API (phones that offer it; elsewhere nothing).
// clang-format off
EM_JS(void, tw_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on

// The page's safe-area probe: an invisible element whose padding is the browser's
// env(safe-area-inset-*) (see web/index.html). CSS pixels; 0 where the page has no probe.
// clang-format off
EM_JS(double, tw_safe_inset_css, (int edge), {
    var probe = document.getElementById("safe-area");
    if (!probe) return 0;
    var style = getComputedStyle(probe);
    var sides = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom];
    var v = parseFloat(sides[edge]);
    return isFinite(v) && v > 0 ? v : 0;
});
// clang-format on

void Vibrate(HapticType type) {
    static constexpr int durations[] = {15, 25, 40, 8};  // light, medium, heavy, selection
    const auto i = static_cast<size_t>(type);
    if (i < std::size(durations)) tw_vibrate(durations[i]);
}

class WebPlatform final : public Platform {
public:
    ~WebPlatform() override { Close(); }

    bool Open(const PlatformOptions&, std::string* error) override {
        // The page's console (and what it keeps of the output) gets each line when it is
        // printed; the runtime would otherwise hold the output until a buffer fills.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        // The page has usually made this canvas's context already, with these same attributes,
        // while the program downloaded (web/index.html); the browser then hands that one back.
        EmscriptenWebGLContextAttributes a;
        emscripten_webgl_init_context_attributes(&a);
        a.majorVersion = 2;  // WebGL2 = OpenGL ES 3.0
        a.minorVersion = 0;
        a.alpha = EM_FALSE;  // the page behind the canvas never shows through
        a.depth = EM_TRUE;
        a.antialias = EM_FALSE;  // edges are anti-aliased by the SDF shaders
        a.premultipliedAlpha = EM_FALSE;
        a.preserveDrawingBuffer = EM_FALSE;
        // The runtime would switch on every extension the context offers, each a round trip to
        // the browser's GPU process (tens of milliseconds of the start in all); the game draws
        // with WebGL2's core alone, and the GL backend switches on the one it takes up itself.
        a.enableExtensionsByDefault = EM_FALSE;
        UpdateSize();
        _context = emscripten_webgl_create_context(Canvas, &a);
        if (_context <= 0) {
            if (error) *error = "this browser gives the page no WebGL2 context";
            return false;
        }
        emscripten_webgl_make_context_current(_context);
        StartTrace::Mark("WebGL context created");
        // The page's context may have been lost before the program was there to hear of it:
        // the game then starts undrawn, as after a loss, and draws once the context is back.
        if (emscripten_is_webgl_context_lost(_context))
            Graphics::SetBackend(&_lostBackend);
        else
            StartBackend();
        Input::Install();
        Haptics::SetDevice(&Vibrate);

        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnResize);
        emscripten_set_touchstart_callback(Canvas, this, EM_FALSE, &OnTouch);
        emscripten_set_touchmove_callback(Canvas, this, EM_FALSE, &OnTouch);
        emscripten_set_touchend_callback(Canvas, this, EM_FALSE, &OnTouch);
        emscripten_set_touchcancel_callback(Canvas, this, EM_FALSE, &OnTouch);
        emscripten_set_mousedown_callback(Canvas, this, EM_FALSE, &OnMouse);
        emscripten_set_mouseup_callback(Canvas, this, EM_FALSE, &OnMouse);
        emscripten_set_mousemove_callback(Canvas, this, EM_FALSE, &OnMouse);
        emscripten_set_mouseleave_callback(Canvas, this, EM_FALSE, &OnMouse);
        emscripten_set_wheel_callback(Canvas, this, EM_FALSE, &OnWheel);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnBlur);
        emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibility);
        emscripten_set_webglcontextlost_callback(Canvas, this, EM_FALSE, &OnContextLost);
        emscripten_set_webglcontextrestored_callback(Canvas, this, EM_FALSE, &OnContextRestored);
        return true;
    }

    bool PollEvents() override {
        // The browser delivered this frame's events to the callbacks already.
        if (_resized) UpdateSize();
        // Insets change with a rotation (a resize) and, rarely, without one (a browser bar
        // appearing): read them on a resize and every few frames, not on every frame.
        if (_insetsAge-- <= 0) ReadInsets();
        return true;
    }

    void GetSafeAreaInsets(float* left, float* top, float* right, float* bottom) const override {
        *left = _insets[0];
        *top = _insets[1];
        *right = _insets[2];
        *bottom = _insets[3];
    }

    void GetDrawableSize(int* w, int* h) const override {
        *w = _width;
        *h = _height;
    }
    float pixelRatio() const override { return _ratio; }

    void Present() override {
        // The browser shows the canvas when the animation frame returns; frames run while the
        // context is lost drew nothing.
        if (!_backend) return;
        if (++g_framesPresented == 1) tw_first_frame_drawn();
    }
    void PresentUnchanged() override { ++g_framesPresented; }

    RenderBackend* renderBackend() override {
        return _backend ? static_cast<RenderBackend*>(_backend.get()) : &_lostBackend;
    }

    void Close() override {
        if (Graphics::backend() == renderBackend()) Graphics::SetBackend(nullptr);
        _backend.reset();
        if (_context > 0) emscripten_webgl_destroy_context(_context);
        _context = 0;
    }

    void RunLoop(StepFn step, void* user) override {
        _step = step;
        _user = user;
        // 0 fps = the browser's animation frames; `true` = never return to main, whose stack
        // is unwound while the page keeps running.
        emscripten_set_main_loop_arg(&Frame, this, 0, true);
    }

private:
    void StartBackend() {
        _backend = CreateGlBackend();
        // The browser keeps at most a frame or two queued by calling us once per display frame;
        // WebGL also forbids the blocking wait the native backends use for that.
        _backend->SetMaxFramesInFlight(0);
        Graphics::SetBackend(_backend.get());
    }

    // The browser took the context away (the GPU was reset, or the tab was put away on a phone
    // short of memory). The game goes on, drawing into the null backend, until it comes back.
    static EM_BOOL OnContextLost(int, const void*, void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        std::printf("tintwell: the WebGL context was lost; drawing stops until it is back\n");
        if (p->_backend) {
            p->_backend->AbandonContext();
            Graphics::SetBackend(&p->_lostBackend);
            p->_backend.reset();
        }
        return EM_TRUE;  // tells the browser that the page will take the context back
    }

    // A fresh backend on the restored context builds every program, texture, buffer and the
    // kept board picture again from the CPU side at its first draw; the game state never moved.
    static EM_BOOL OnContextRestored(int, const void*, void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        if (p->_backend || p->_context <= 0) return EM_TRUE;
        emscripten_webgl_make_context_current(p->_context);
        p->StartBackend();  // which asks for its extension on the new context
        ++g_contextsRestored;
        std::printf("tintwell: the WebGL context is back; the game draws again\n");
        return EM_TRUE;
    }

    static void Frame(void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        if (!p->_step(p->_user)) {
            emscripten_cancel_main_loop();
            Log::Info("tintwell: the game has ended");
        }
    }

    // The canvas's CSS size times the device pixel ratio, so the picture is sharp on phones, up
    // to MaxPixelRatio: a phone at 3 would shade 2.25 times the pixels of 2 for edges that the
    // distance-field shapes and text already smooth, and the frame rate is worth more.
    static constexpr float MaxPixelRatio = 2;
    void UpdateSize() {
        _resized = false;
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(Canvas, &cssW, &cssH);
        _ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
        if (!(_ratio > 0) || !std::isfinite(_ratio)) _ratio = 1;
        _ratio = std::min(_ratio, MaxPixelRatio);
        _cssHeight = std::isfinite(cssH) && cssH > 0 ? static_cast<float>(cssH) : 1.0f;
        _width = DrawablePixels(cssW * _ratio);
        _height = DrawablePixels(cssH * _ratio);
        // Setting a size, even the one it has, gives the canvas a new drawing buffer: a few
        // milliseconds to tens of them, and the page has usually sized it already.
        int shownW = 0, shownH = 0;
        emscripten_get_canvas_element_size(Canvas, &shownW, &shownH);
        if (shownW != _width || shownH != _height)
            emscripten_set_canvas_element_size(Canvas, _width, _height);
        ReadInsets();
    }

    void ReadInsets() {
        _insetsAge = 10;
        for (int edge = 0; edge < 4; ++edge)
            _insets[edge] = static_cast<float>(tw_safe_inset_css(edge)) * _ratio;
    }

    // A drawable side in pixels: at least 1, at most what WebGL allows, and never a conversion
    // of a NaN or an out-of-range double to int.
    static int DrawablePixels(double cssTimesRatio) {
        if (!(cssTimesRatio >= 1)) return 1;
        if (cssTimesRatio >= 16384) return 16384;
        return static_cast<int>(cssTimesRatio + 0.5);
    }

    // CSS pixels relative to the canvas (y down) to drawable pixels (y up).
    Vector2 FromCss(long x, long y) const {
        return {(static_cast<float>(x) + 0.5f) * _ratio,
                (_cssHeight - static_cast<float>(y) - 0.5f) * _ratio};
    }

    // Browser touch identifiers are arbitrary; the game sees small ids, lowest free first.
    struct Finger {
        long browserId;
        int id;
        Vector2 last;  // where it was last seen, for cancelling it there
    };
    Finger* FindFinger(long identifier, bool down) {
        for (Finger& f : _fingers)
            if (f.browserId == identifier) return &f;
        if (!down) return nullptr;
        int id = 0;
        while (std::any_of(_fingers.begin(), _fingers.end(),
                           [id](const Finger& f) { return f.id == id; }))
            ++id;
        _fingers.push_back({identifier, id, {}});
        return &_fingers.back();
    }
    void ForgetFinger(long identifier) {
        _fingers.erase(
            std::remove_if(_fingers.begin(), _fingers.end(),
                           [identifier](const Finger& f) { return f.browserId == identifier; }),
            _fingers.end());
    }

    void CancelFingers() {
        for (const Finger& f : _fingers) Input::QueueTouch(Input::RawKind::Cancel, f.id, f.last);
        _fingers.clear();
        TouchEmulation::CancelAll();
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self) {
        static_cast<WebPlatform*>(self)->_resized = true;
        return EM_FALSE;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        const int n = std::clamp(e->numTouches, 0, 32);
        for (int i = 0; i < n; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const bool down = type == EMSCRIPTEN_EVENT_TOUCHSTART;
            Finger* f = p->FindFinger(t.identifier, down);
            if (!f) continue;  // a finger that went down before the page was listening
            const Vector2 at = p->FromCss(t.targetX, t.targetY);
            f->last = at;
            const int id = f->id;
            const Input::RawKind k = down                                   ? Input::RawKind::Down
                                     : type == EMSCRIPTEN_EVENT_TOUCHEND    ? Input::RawKind::Up
                                     : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? Input::RawKind::Cancel
                                                                            : Input::RawKind::Move;
            Input::QueueTouch(k, id, at);
            if (k == Input::RawKind::Up || k == Input::RawKind::Cancel)
                p->ForgetFinger(t.identifier);
        }
        return EM_TRUE;  // no scrolling, zooming or emulated mouse events from the browser
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        const Vector2 at = p->FromCss(e->targetX, e->targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
            case EMSCRIPTEN_EVENT_MOUSEUP: {
                // DOM buttons: 0 left, 1 middle, 2 right; ours: 0 left, 1 right, 2 middle.
                const int b = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
                if (b >= 0)
                    TouchEmulation::MouseButton(b, type == EMSCRIPTEN_EVENT_MOUSEDOWN, at,
                                                e->ctrlKey != 0);
                return EM_TRUE;  // no text selection or context menu on the canvas
            }
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                TouchEmulation::MouseMove(at);
                return EM_FALSE;
            case EMSCRIPTEN_EVENT_MOUSELEAVE:
                // A finger dragged off the screen is lifted off it.
                TouchEmulation::CancelAll();
                return EM_FALSE;
            default:
                return EM_FALSE;
        }
    }

    static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        // deltaY > 0 scrolls towards the user; lines (mode 1) and pages (mode 2) count as steps,
        // pixels in wheel notches of about 100.
        double steps = -e->deltaY;
        if (e->deltaMode == DOM_DELTA_PIXEL) steps /= 100.0;
        if (!std::isfinite(steps)) return EM_TRUE;
        steps = std::clamp(steps, -10.0, 10.0);
        TouchEmulation::Wheel(static_cast<float>(steps),
                              p->FromCss(e->mouse.targetX, e->mouse.targetY));
        return EM_TRUE;  // the page itself never scrolls
    }

    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
        static_cast<WebPlatform*>(self)->CancelFingers();
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        if (e->hidden) static_cast<WebPlatform*>(self)->CancelFingers();
        return EM_FALSE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    std::unique_ptr<GlRenderBackend> _backend;  // none while the context is lost
    NullBackend _lostBackend;
    int _width = 1, _height = 1;
    float _ratio = 1, _cssHeight = 1;
    float _insets[4] = {0, 0, 0, 0};  // drawable pixels: left, top, right, bottom
    int _insetsAge = 0;
    bool _resized = false;
    StepFn _step = nullptr;
    void* _user = nullptr;
    std::vector<Finger> _fingers;
};

}  // namespace

std::unique_ptr<Platform> CreateWebPlatform() {
    return std::make_unique<WebPlatform>();
}

std::unique_ptr<Platform> CreatePlatform(PlatformKind kind) {
    if (kind == PlatformKind::Web) return CreateWebPlatform();
    return nullptr;  // the browser has no window of its own and no headless mode
}

}  // namespace engine

// Read by the page's self-test and by the browser test (Module._tw_frame_count() etc.).
extern "C" {
EMSCRIPTEN_KEEPALIVE int tw_frame_count() {
    return engine::g_framesPresented;
}
EMSCRIPTEN_KEEPALIVE int tw_touches_began() {
    return static_cast<int>(engine::Input::touchesBegan());
}
EMSCRIPTEN_KEEPALIVE int tw_touch_count() {
    return engine::Input::touchCount();
}
EMSCRIPTEN_KEEPALIVE float tw_pointer_x() {
    return engine::Input::mousePosition().x;
}
EMSCRIPTEN_KEEPALIVE float tw_pointer_y() {
    return engine::Input::mousePosition().y;
}
EMSCRIPTEN_KEEPALIVE int tw_contexts_restored() {
    return engine::g_contextsRestored;
}
// Where the main camera shows world point (x, 0, z), in CSS pixels from the canvas's top left
// (axis 0 x, 1 y); NaN without a camera. Tests aim their touches at board points with it.
EMSCRIPTEN_KEEPALIVE double tw_world_to_css(float x, float z, int axis) {
    const engine::Camera* cam = engine::Camera::main();
    const double ratio = engine::Screen::dpi / 160.0;  // drawable pixels per CSS pixel
    if (!cam || !(ratio > 0)) return NAN;
    const engine::Vector3 p = cam->WorldToScreenPoint({x, 0, z});
    if (axis == 0) return p.x / ratio;
    return (engine::Screen::height - p.y) / ratio;
}
// The safe area's inset at one edge (0 left, 1 top, 2 right, 3 bottom), in drawable pixels, as
// the layout uses it.
EMSCRIPTEN_KEEPALIVE float tw_safe_inset(int edge) {
    const engine::ScreenInsets& in = engine::Screen::safeInsets;
    switch (edge) {
        case 0:
            return in.left;
        case 1:
            return in.top;
        case 2:
            return in.right;
        default:
            return in.bottom;
    }
}
}
