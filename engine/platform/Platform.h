// The platform layer's one interface: a window or an offscreen surface with its GPU context (or
// none), its events fed into engine::Input, presenting frames, and the loop that calls the frame.
// One implementation per target lives under sdl/, web/ and headless/; the executable picks one
// with CreatePlatform and nothing else in the engine or the game knows which one runs.
#pragma once

#include <memory>
#include <string>

namespace engine {

class RenderBackend;

enum class PlatformKind {
    Desktop,        // a real window (SDL2 + OpenGL ES 3.0)
    Headless,       // no window, real GL on an offscreen surface (SDL's offscreen driver, EGL)
    HeadlessNoGpu,  // no window and no GL: the null renderer, for runs that need no pixels
    Web,            // the browser canvas (Emscripten html5 + WebGL2)
};

struct PlatformOptions {
    PlatformKind kind = PlatformKind::Desktop;
    int width = 540;   // window size in screen points (desktop) or surface pixels (headless)
    int height = 960;  // portrait by default, like the phones the game is made for
    bool vsync = true;
    std::string title = "Tintwell";
    // Where the GL driver's builds of shader programs are kept between runs; empty keeps none.
    std::string programCacheDir;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Opens the window or surface and its renderer; false with one message naming what failed.
    virtual bool Open(const PlatformOptions& options, std::string* error) = 0;
    // Moves the events that arrived since the last call into engine::Input's queue. Returns
    // false when the user asked to close the window.
    virtual bool PollEvents() = 0;
    // Drawable size in pixels (what Screen::width/height report) and pixels per screen point.
    virtual void GetDrawableSize(int* width, int* height) const = 0;
    virtual float pixelRatio() const { return 1; }
    // Drawable pixels at each edge that the device covers (notch, rounded corners, home bar);
    // zero on desktop and headless, where the whole window is safe.
    virtual void GetSafeAreaInsets(float* left, float* top, float* right, float* bottom) const {
        *left = *top = *right = *bottom = 0;
    }
    // Shows the frame just rendered (swap, or nothing offscreen).
    virtual void Present() = 0;
    // Called instead of Present for a frame whose picture is the one already shown (nothing
    // was drawn): the screen keeps it. Hosts that count frames shown count it too.
    virtual void PresentUnchanged() {}
    // Seconds between the display's frames when the loop must keep that pace itself, which a
    // frame that is not presented (no swap to wait on) needs; 0 when frames run as fast as they
    // can (headless) or the host calls each one (the browser).
    virtual double framePeriod() const { return 0; }
    // True when a player watches the frames (a window, the browser): a loop may then show an
    // idle screen's small movements at a lower rate. False offscreen, where every frame counts.
    virtual bool showsFrames() const { return true; }
    // The renderer of this surface; valid between Open and Close.
    virtual RenderBackend* renderBackend() = 0;
    virtual void Close() = 0;

    // Calls `step` once per display frame until it returns false. Desktop and headless loop
    // here and return afterwards; the web hands `step` to the browser's animation frames and
    // never returns (the page keeps running).
    using StepFn = bool (*)(void* user);
    virtual void RunLoop(StepFn step, void* user) {
        while (step(user)) {
        }
    }
};

// The platforms of this build: desktop builds offer Desktop, Headless and HeadlessNoGpu, the web
// build offers Web. Returns nullptr for a kind this build does not have.
std::unique_ptr<Platform> CreatePlatform(PlatformKind kind);

}  // namespace engine
