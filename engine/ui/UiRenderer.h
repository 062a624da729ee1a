// Draws the canvases through the render backend: an overlay pass of the render service that
// runs after the cameras, batches each root canvas (world-space canvases with their camera
// first, then overlays in screen pixels, by sorting order) and draws one mesh per batch
// command with the UI shader. A canvas's batch is kept between frames and rebuilt only when
// something in it changed. RegisterUiTypes installs it; tests read what the last frame drew.
#pragma once

namespace engine {

class UiRenderer {
public:
    static constexpr const char* ShaderPath = "shaders/ui.glsl";

    // Registers the overlay pass once (it stays across Statics resets, like frame hooks).
    static void Install();
    // The pass itself; Graphics calls it inside RenderFrame.
    static void Render();

    struct FrameStats {
        int canvases = 0;   // root canvases drawn
        int drawCalls = 0;  // meshes handed to the backend
        int quads = 0;
        int rebuilt = 0;  // canvases whose batch was built again (graphics came, went or moved
                          // to another texture or quad count)
        int patched = 0;  // canvases where only the changed graphics' quads were rewritten
    };
    static const FrameStats& lastFrame();

    // Frees the meshes and materials (their GPU slots go back to the backend).
    static void Reset();
};

}  // namespace engine
