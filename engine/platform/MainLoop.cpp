#include "engine/platform/MainLoop.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StartTrace.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Startup.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"

namespace engine {

MainLoop::MainLoop(Platform& platform, LoopOptions options)
    : _platform(platform), _options(std::move(options)) {}

void MainLoop::SyncScreen() {
    int w = 0, h = 0;
    _platform.GetDrawableSize(&w, &h);
    Screen::SetSize(w, h);
    Screen::dpi = 160.0f * _platform.pixelRatio();
    ScreenInsets in;
    _platform.GetSafeAreaInsets(&in.left, &in.top, &in.right, &in.bottom);
    const float* e = _options.emulatedInsets;
    Screen::SetSafeInsets({in.left + e[0], in.top + e[1], in.right + e[2], in.bottom + e[3]});
}

bool MainLoop::Finish(int code) {
    _exitCode = code;
    _done = true;
    return false;
}

bool MainLoop::WriteScreenshot() {
    RenderBackend* b = _platform.renderBackend();
    PixelImage img;
    if (!b || !b->ReadPixels(&img.width, &img.height, img.rgba)) {
        Log::Error("tintwell: --screenshot %s: this renderer has no pixels to save",
                   _options.screenshotPath.c_str());
        return false;
    }
    std::string error;
    if (!WritePng(_options.screenshotPath, img, &error)) {
        Log::Error("tintwell: --screenshot: %s", error.c_str());
        return false;
    }
    return true;
}

bool MainLoop::Step() {
    if (_done) return false;
    // A failure before the first frame (a broken boot scene) ends the run without a frame.
    if (Engine::quitRequested()) return Finish(Engine::exitCode());
    if (!_platform.PollEvents() || StopSignalled()) Engine::Quit(0);
    if (Engine::quitRequested()) return Finish(Engine::exitCode());
    SyncScreen();

    float dt = _options.fixedDt;
    const auto now = std::chrono::steady_clock::now();
    if (!(dt > 0)) {
        // Real time, but a stall (a debugger, a hidden browser tab) never becomes one huge step.
        dt = _started ? std::chrono::duration<float>(now - _last).count() : 1.0f / 60.0f;
        dt = std::clamp(dt, 0.0f, 0.1f);
    }
    _last = now;
    _started = true;

    // While nobody touches the screen and what moves is small, it is the level's idle motion
    // (birds bobbing, a hint): shown at a lower rate, it costs a fraction of the drawing. Logic,
    // tweens and sounds still run every frame; a touch, or motion over more of the screen (the
    // camera, birds flying off), brings every frame back at once.
    if (Input::touchCount() > 0 || _lastTouch.time_since_epoch().count() == 0) _lastTouch = now;
    const bool idle = _platform.showsFrames() && _options.screenshotPath.empty() &&
                      now - _lastTouch > IdleAfter && _smallMotion;
    Graphics::SetDrawing(!idle || now - _lastDrawn >= IdleDrawInterval);

    Engine::RunFrame(dt);
    if (const Graphics::FrameStats& f = Graphics::lastFrame(); f.redrawn) {
        _lastDrawn = now;
        const int64_t screen = static_cast<int64_t>(Screen::width) * Screen::height;
        _smallMotion = f.redrawnPixels * IdleShareOfScreen <= screen;
    }
    ++_framesRun;
    StartTrace::Mark("frame run", std::to_string(_framesRun));
    const bool last =
        Engine::quitRequested() || (_options.frames >= 0 && _framesRun >= _options.frames);
    if (last) {
        const int code = Engine::quitRequested() ? Engine::exitCode() : 0;
        // A frame that ended in an error is not the picture anyone asked for.
        if (!_options.screenshotPath.empty() && code == 0 && !WriteScreenshot()) return Finish(1);
        Present();
        return Finish(code);
    }
    // A frame that drew nothing, its scene about to be replaced (the boot scene's only frame),
    // holds no picture anyone should see: the black it was cleared to would only flash before
    // the next scene. Not presenting it also spares the start the wait for its first swap.
    const Graphics::FrameStats& drew = Graphics::lastFrame();
    if (drew.cameras == 0 && drew.drawCalls == 0 && SceneManager::loadPending()) {
        // The next scene's first frame follows at once, in the same display frame: a host that
        // calls one step per display frame (the browser) would otherwise show it a frame later.
        if (_chaining) return true;
        _chaining = true;
        const bool more = Step();
        _chaining = false;
        return more;
    }
    Present();
    KeepPace(now);
    return true;
}

void MainLoop::KeepPace(std::chrono::steady_clock::time_point frameStart) {
    // A window whose swaps wait for the display is paced by them; a frame that was not
    // presented has no swap to wait on, and a display that does not make swaps wait (a virtual
    // one) none either. Either way the frame ends no sooner than one display frame after it
    // began.
    const double period = _platform.framePeriod();
    if (!(period > 0)) return;
    const auto end = frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(period));
    if (std::chrono::steady_clock::now() < end) std::this_thread::sleep_until(end);
}

void MainLoop::Present() {
    if (!Graphics::lastFrame().redrawn) {
        // The kept picture is the one on screen: a swap would only show an older buffer.
        _platform.PresentUnchanged();
        return;
    }
    _platform.Present();
    if (!StartTrace::enabled()) return;
    // The swap only queues the frame; a traced start counts it as shown once the GPU is done.
    if (RenderBackend* b = _platform.renderBackend()) b->Finish();
    StartTrace::FramePresented(_framesRun);
}

}  // namespace engine
