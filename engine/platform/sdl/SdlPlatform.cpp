/*
 * Runs the game on SDL with an OpenGL ES 3.0 context, one class serving both the visible window
 * and the offscreen surface. Open brings up video, window, context, renderer and, with a window,
 * controllers; Close releases whatever part of that exists, so a failed Open and the destructor
 * both rely on it. PollEvents converts positions to drawable pixels with y up, sending the mouse
 * through TouchEmulation and fingers straight to Input under small ids. Rumble is a free function
 * handed to Haptics, so its pad lives in a file-wide pointer that Close clears.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/StartTrace.h"
#include "engine/input/Input.h"
#include "engine/input/TouchEmulation.h"
#include "engine/render/Graphics.h"
#include "engine/render/gl/DriverAllocations.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/services/Haptics.h"

namespace engine {

namespace {

// Haptic taps on a desktop: a short rumble of the first game controller, opened on the first
// request (a pad plugged in later is found then too). Without one a request does nothing.
SDL_GameController* g_pad = nullptr;

void Rumble(HapticType type) {
    // The search below runs only while g_pad is null, so an unplugged pad has to be dropped first
    // or its replacement would never be found.
    if (g_pad && !SDL_GameControllerGetAttached(g_pad)) {
        SDL_GameControllerClose(g_pad);
        g_pad = nullptr;
    }
    // A controller that fails to open leaves g_pad null and the search goes on to the next index;
    // the first success ends it.
    for (int i = 0; !g_pad && i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) g_pad = SDL_GameControllerOpen(i);
    if (!g_pad) return;
    struct Strength {
        Uint16 low, high;
        Uint32 ms;
    };
    // Indexed by the value of HapticType, so the rows must keep the enum's order. Motor strengths
    // run to 0xFFFF: 0x6000 in the first row is three eighths of full strength, held for 15 ms.
    static constexpr Strength strengths[] = {
        {0x2000, 0x6000, 15},  // LightImpact
        {0x5000, 0x9000, 25},  // MediumImpact
        {0x9000, 0xC000, 40},  // HeavyImpact
        {0x0000, 0x4000, 8},   // Selection
    };
    const auto i = static_cast<size_t>(type);
    // A type without a row gives no rumble instead of reading past the table.
    if (i >= std::size(strengths)) return;
    SDL_GameControllerRumble(g_pad, strengths[i].low, strengths[i].high, strengths[i].ms);
}

class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(PlatformKind kind) : _kind(kind) {}
    ~SdlPlatform() override { Close(); }

    bool Open(const PlatformOptions& o, std::string* error) override {
        [[maybe_unused]] DriverAllocations driver;
        const bool headless = _kind == PlatformKind::Headless;
        // The SDL error text is read before Close, whose own SDL calls could replace it.
        auto fail = [&](const std::string& what) {
            if (error) *error = what + ": " + SDL_GetError();
            Close();
            return false;
        };
        // SDL picks its video driver while the subsystem starts, so this hint has to be set before
        // SDL_InitSubSystem.
        if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // EGL gives an ES context on X11 and Wayland alike, the way Mesa serves GLES.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        // Touches arrive as touches and the mouse as the mouse; neither is turned into the other.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(headless ? "cannot start SDL's offscreen video driver"
                                 : "cannot start SDL video (no display?)");
        // SDL counts subsystem starts; Close quits video only when this is set, so a failed start
        // is not followed by an unmatched quit.
        _sdlStarted = true;
        StartTrace::Mark("SDL video started");
        if (!headless) {
            // Without a display SDL falls back to drivers that show nothing; a windowed run on
            // one would play unseen forever, so it stops here and says why.
            const char* driver = SDL_GetCurrentVideoDriver();
            const std::string name = driver ? driver : "";
            if (name == "offscreen" || name == "dummy") {
                // Written without fail, which would append SDL_GetError although SDL reported no
                // failure here.
                if (error)
                    *error = "no display to open a window on (SDL chose its \"" + name +
                             "\" video driver); set DISPLAY or WAYLAND_DISPLAY, or run with "
                             "--headless";
                Close();
                return false;
            }
        }
        // SDL uses these attributes when it creates the window and the context, so they must all
        // be set before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL;
        // With high DPI allowed, a window's drawable can have more pixels than its size in points,
        // which is why positions are scaled later on.
        if (!headless) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        _window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(o.width, 1), std::max(o.height, 1), flags);
        if (!_window) return fail("cannot create the window");
        StartTrace::Mark("window created");
        _context = SDL_GL_CreateContext(_window);
        if (!_context) return fail("cannot create an OpenGL ES 3.0 context");
        SDL_GL_MakeCurrent(_window, _context);
        // Headless frames run as fast as they can; a window waits for the display.
        SDL_GL_SetSwapInterval(!headless && o.vsync ? 1 : 0);
        // Kept for framePeriod, which sets no pace for a run that asked not to wait for the
        // display.
        _vsync = o.vsync;
        StartTrace::Mark("GL context created");
        _backend = CreateGlBackend();
        _backend->SetProgramCacheDir(o.programCacheDir);
        // The offscreen surface is a pbuffer: one buffer, which a swap leaves as it is.
        _backend->SetScreenKeepsPixels(headless);
        Graphics::SetBackend(_backend.get());
        Input::Install();
        // Controllers only matter to a player at a window; their absence is no error.
        if (!headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            _padsStarted = true;
            Haptics::SetDevice(&Rumble);
        }
        return true;
    }

    // The queue is drained to its end even after a quit event, so input that arrived along with it
    // is still delivered.
    bool PollEvents() override {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    open = false;
                    break;
                case SDL_WINDOWEVENT:
                    // A button released after focus has gone may never be reported here, which
                    // would leave an emulated touch held down.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) TouchEmulation::CancelAll();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;  // a touch already seen
                    // SDL counts left, middle, right as 1, 2, 3, while here right is 1 and middle
                    // is 2. Side buttons give -1 and are dropped.
                    const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                                  : e.button.button == SDL_BUTTON_RIGHT  ? 1
                                  : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                         : -1;
                    if (b < 0) break;
                    const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
                    TouchEmulation::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                                FromWindow(e.button.x, e.button.y), ctrl);
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    TouchEmulation::MouseMove(FromWindow(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEWHEEL: {
                    if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                    float steps = e.wheel.preciseY;
                    // A flipped wheel reports its values with the opposite sign; negating them
                    // gives both settings the same meaning.
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    TouchEmulation::Wheel(steps, FromWindow(mx, my));
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    int w = 0, h = 0;
                    // Finger positions span 0 to 1 and are scaled by pixels, not points: on a 540
                    // by 960 drawable, (0.5, 0.25) becomes (270, 720).
                    GetDrawableSize(&w, &h);
                    // Normalised window coordinates, y down; ours are pixels, y up.
                    const Vector2 p{e.tfinger.x * static_cast<float>(w),
                                    (1.0f - e.tfinger.y) * static_cast<float>(h)};
                    // Only a down event may hand out a new id; a move or release of an unknown
                    // finger gives -1 and is skipped.
                    const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                    if (id < 0) break;
                    const Input::RawKind k = e.type == SDL_FINGERDOWN ? Input::RawKind::Down
                                             : e.type == SDL_FINGERUP ? Input::RawKind::Up
                                                                      : Input::RawKind::Move;
                    Input::QueueTouch(k, id, p);
                    // The id is freed once its release is queued, so the next finger down can take
                    // it.
                    if (e.type == SDL_FINGERUP) ForgetFinger(e.tfinger.fingerId);
                    break;
                }
                default:
                    break;
            }
        }
        return open;
    }

    void GetDrawableSize(int* w, int* h) const override {
        *w = *h = 1;
        if (_window) SDL_GL_GetDrawableSize(_window, w, h);
    }

    float pixelRatio() const override {
        if (!_window) return 1;
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        SDL_GL_GetDrawableSize(_window, &dw, &dh);
        // Widths alone decide the ratio: 1080 pixels over 540 points give 2. A zero width gives 1
        // instead of a division by zero.
        return ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    }

    void Present() override {
        if (_window) SDL_GL_SwapWindow(_window);
    }

    bool showsFrames() const override { return _kind == PlatformKind::Desktop; }

    double framePeriod() const override {
        if (_kind == PlatformKind::Headless || !_vsync || !_window) return 0;
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(_window);
        // Asked anew on every call, so a window moved to another display follows that one's rate.
        // SDL reports a rate of 0 when it is unknown, and 60 Hz is then assumed.
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            return 1.0 / mode.refresh_rate;
        return 1.0 / 60.0;
    }

    RenderBackend* renderBackend() override { return _backend.get(); }

    // Can run more than once, after a failed Open and again from the destructor, so each resource
    // is tested first and its pointer or flag reset afterwards.
    void Close() override {
        if (_backend) {
            if (Graphics::backend() == _backend.get()) Graphics::SetBackend(nullptr);
            _backend.reset();  // frees GL objects while the context is still current
        }
        if (_context) SDL_GL_DeleteContext(_context);
        _context = nullptr;
        if (_window) SDL_DestroyWindow(_window);
        _window = nullptr;
        if (_padsStarted) {
            // Withdrawn before the pad is closed, so that a later haptic request does not reach
            // Rumble once the controller subsystem has been quit.
            Haptics::SetDevice(nullptr);
            if (g_pad) SDL_GameControllerClose(g_pad);
            g_pad = nullptr;
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
            _padsStarted = false;
        }
        if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _sdlStarted = false;
    }

private:
    // Window points (y down) to drawable pixels (y up).
    Vector2 FromWindow(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(_window, &ww, &wh);
        SDL_GL_GetDrawableSize(_window, &dw, &dh);
        const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
        const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
        // The added half aims at the middle of a point. With 540 by 960 points on 1080 by 1920
        // pixels, the top left point (0, 0) becomes (1, 1919).
        return {(static_cast<float>(x) + 0.5f) * sx,
                static_cast<float>(dh) - (static_cast<float>(y) + 0.5f) * sy};
    }

    // SDL's finger ids are large and arbitrary; the game sees small ones, lowest free first,
    // as phones number their fingers.
    int FingerId(SDL_FingerID f, bool down) {
        // A known finger keeps its number for every event, a repeated down included.
        for (const auto& [sdl, ours] : _fingers)
            if (sdl == f) return ours;
        if (!down) return -1;
        int id = 0;
        // Counts up to the first number not in use: with 0 and 2 held, the new finger gets 1.
        while (std::any_of(_fingers.begin(), _fingers.end(),
                           [id](const auto& p) { return p.second == id; }))
            ++id;
        _fingers.emplace_back(f, id);
        return id;
    }
    void ForgetFinger(SDL_FingerID f) {
        _fingers.erase(std::remove_if(_fingers.begin(), _fingers.end(),
                                      [f](const auto& p) { return p.first == f; }),
                       _fingers.end());
    }

    PlatformKind _kind;
    bool _sdlStarted = false;
    bool _vsync = true;
    bool _padsStarted = false;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    // Owned here, while Graphics is given a plain pointer to it; Close has to clear that pointer
    // first.
    std::unique_ptr<RenderBackend> _backend;
    // Fingers now down, as pairs of SDL's id and the game's; no two entries share a game id.
    std::vector<std::pair<SDL_FingerID, int>> _fingers;
};

}  // namespace

// Only stores the kind; SDL is not started until Open.
std::unique_ptr<Platform> CreateSdlPlatform(PlatformKind kind) {
    return std::make_unique<SdlPlatform>(kind);
}

}  // namespace engine
