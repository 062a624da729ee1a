// The frame loop shared by every target. The platform layer calls RunFrame once per display
// frame (or as fast as possible headless). A frame is the stages of kFrameOrder, in that order:
// each stage first does the object model's own work for it (Start, Update, routines,
// LateUpdate, deferred destroys), then runs the hooks installed on it. Engine modules install
// their hooks by name from kFrameHooks, the one table of every module's place in the frame.
#pragma once

#include <cstddef>
#include <iterator>

namespace engine {

enum class FrameStage {
    Input,            // hooks: scripted and emulated touches, Input, audio clock, canvases,
                      //   safe areas
    SceneLoads,       // hooks: pending single-mode loads complete
    Start,            // Start of every component enabled since the last frame
    Update,           // Update, by execution order then creation order
    Routines,         // routines resume
    Tweens,           // hooks: tweens, then animators
    LateUpdate,       // LateUpdate
    AfterLateUpdate,  // hooks: camera brains, then audio positions
    Render,           // hooks: the scene and its overlays are drawn
    Destroy,          // deferred destroys (OnDisable, OnDestroy)
    EndOfFrame,       // hooks: whatever must see the frame's final state
};

inline constexpr FrameStage kFrameOrder[] = {
    FrameStage::Input,      FrameStage::SceneLoads,      FrameStage::Start,
    FrameStage::Update,     FrameStage::Routines,        FrameStage::Tweens,
    FrameStage::LateUpdate, FrameStage::AfterLateUpdate, FrameStage::Render,
    FrameStage::Destroy,    FrameStage::EndOfFrame,
};
inline constexpr std::size_t kFrameStageCount = std::size(kFrameOrder);

// Every engine module's per-frame hook.
enum class FrameHook {
    InputScript,
    TouchEmulation,
    Input,
    AudioAdvance,
    CanvasOverlays,
    SafeAreas,
    SceneLoads,
    Tweens,
    Animators,
    CameraBrains,
    AudioSync,
    Render,
};

struct FrameHookSlot {
    FrameHook hook;
    FrameStage stage;
    int priority;  // lower runs first within the stage
};

// The stage and place of each module's hook. The order inside a stage is deliberate:
// - scripted touches (-20) are queued before the mouse emulation (-10) adds its fingers, and
//   both before Input (0) turns the queued events into this frame's touches;
// - the audio clock (1000) plays out the time since the last frame before this frame's sounds
//   start; canvases (1100) fit the screen after input has seen the frame's resize, and safe
//   areas (1200) inset their panels once the canvas has its size and scale for the frame;
// - animators (100) run after tweens (0), so an animated value wins over a tween of the same
//   value and LateUpdate sees this frame's pose;
// - audio positions (100) follow the camera brains (0), so the listener is where the camera is.
inline constexpr FrameHookSlot kFrameHooks[] = {
    {FrameHook::InputScript, FrameStage::Input, -20},
    {FrameHook::TouchEmulation, FrameStage::Input, -10},
    {FrameHook::Input, FrameStage::Input, 0},
    {FrameHook::AudioAdvance, FrameStage::Input, 1000},
    {FrameHook::CanvasOverlays, FrameStage::Input, 1100},
    {FrameHook::SafeAreas, FrameStage::Input, 1200},
    {FrameHook::SceneLoads, FrameStage::SceneLoads, 0},
    {FrameHook::Tweens, FrameStage::Tweens, 0},
    {FrameHook::Animators, FrameStage::Tweens, 100},
    {FrameHook::CameraBrains, FrameStage::AfterLateUpdate, 0},
    {FrameHook::AudioSync, FrameStage::AfterLateUpdate, 100},
    {FrameHook::Render, FrameStage::Render, 0},
};

class Engine {
public:
    using Hook = void (*)();
    // Installs a module's hook at its place in kFrameHooks. Installing again is a no-op, and
    // hooks outlive Statics::ResetAll (they belong to modules, not to a run).
    static void Install(FrameHook slot, Hook hook);
    // Hooks of one stage run by ascending priority, then in the order added. Adding the same
    // hook twice is a no-op. A hook may add or remove hooks of its own stage while it runs:
    // a removed hook does not run again, an added one first runs in the next frame.
    static void AddHook(FrameStage stage, Hook hook, int priority = 0);
    static void RemoveHook(FrameStage stage, Hook hook);

    static void RunFrame(float unscaledDt);

    // Asks the platform loop to stop after the current frame with this exit status. A non-zero
    // status already asked for is kept: a later Quit(0) does not turn a failure into success.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();

    static void Reset();
};

}  // namespace engine
