// The frame loop shared by every target. The platform layer calls RunFrame once per display
// frame (or as fast as possible headless); engine services plug into its stages with AddHook.
// Order of one frame:
//   1 Input hooks   2 pending scene loads   3 Start   4 Update   5 routines
//   6 Tween hooks   7 LateUpdate, then AfterLateUpdate hooks (camera rig, audio)
//   8 Render hooks  9 deferred destroys, then EndOfFrame hooks
#pragma once

namespace engine {

enum class FrameStage { Input, Tweens, AfterLateUpdate, Render, EndOfFrame };

class Engine {
public:
    using Hook = void (*)();
    // Hooks of one stage run by ascending priority, then in the order added. Adding the same
    // hook twice is a no-op.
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
