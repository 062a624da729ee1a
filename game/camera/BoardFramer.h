// Fits the level's board to whatever screen the game runs on. The rule: the whole board
// rectangle is shown as large as it fits inside the HUD's free area (the part of the safe area
// the bars leave open), centred there; the orthographic size follows from it, so a tall phone
// sees the full board width and a tablet or a landscape window the full height, and nothing
// authored on the board starts under a bar. Pinch limits are derived from the same frame, and
// the pan limits follow the zoom of each frame, so no pinch or pan slides the board under a bar
// further than its size forces. The level-start view, zoom and pan limits are written into the
// CameraController on the same object before its first frame, and again whenever the screen or its
// safe area changes. Tools that check content call FrameBoard (pure) or BoardFramer::Current (live
// scene).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"

#include <optional>

namespace engine {
class RectTransform;
}

namespace Tintwell::Managers {

class CameraController;

struct BoardFrame {
    float orthographicSize = 5;  // half the view's height, world units
    engine::Vector2 viewCenter;  // world (x, z) the camera looks down on
    float pixelsPerUnit = 1;
};

// `board`: the board rectangle in world (x = world x, y = world z). `frame`: the free screen area
// in pixels, origin bottom left. `screen`: the drawable size. A degenerate board or frame gives
// the frame of a 1x1 board in the whole screen rather than a non-finite view.
BoardFrame FrameBoard(engine::Rect board, engine::Rect frame, engine::Vector2 screen);

class BoardFramer : public engine::Component {
public:
    static constexpr int Order = -200;  // before the camera controller starts its zoom
    int ExecutionOrder() const override { return Order; }

    engine::Vector2 boardCenter{0, 0};       // world (x, z) of the board's centre
    engine::Vector2 boardSize{6, 8.4f};      // world width (x) and depth (z) to keep in view
    engine::RectTransform* frame = nullptr;  // the HUD's free area (a screen-space element)
    float zoomInLimit = 0.6f;                // closest pinch, as a fraction of the framed size
    float zoomOutLimit = 1.1f;               // widest pinch, as a multiple of the framed size

    template <class F>
    void Fields(F& f) {
        f("boardCenter", boardCenter);
        f("boardSize", boardSize);
        f("frame", frame);
        f("zoomInLimit", zoomInLimit);
        f("zoomOutLimit", zoomOutLimit);
    }

    engine::Rect board() const;
    // The free area on screen now: the frame element's rectangle, or the safe area without one.
    engine::Rect FrameOnScreen() const;
    // The framing for the current screen and HUD layout.
    BoardFrame Current() const;
    // Writes the framing into the rig's lens, the controller and the view's position.
    void Apply();

    // The most of the screen the HUD's bars may take along the axis they stack on (width in
    // landscape, height in portrait): past it the HUD is drawn smaller than its scaler says, so a
    // wide, short window still gives the board half the screen, and a square one, which keeps
    // the portrait bars, most of its height.
    static constexpr float MaxHudShare = 0.5f;
    static constexpr float MaxHudShareTall = 0.35f;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Where the view may go at a lens size: `center` ± `half` in world (x, z).
    struct Travel {
        engine::Vector2 center, half;
    };
    Travel TravelAt(float orthographicSize) const;
    // The controller's pan bounds for the lens size now.
    void LimitTravel(float orthographicSize);
    // Scales the HUD down where its bars would take more than MaxHudShare of the screen.
    void FitHud();

    CameraController* _controller = nullptr;
    bool _started = false;
    engine::Rect _lastFrame;
    engine::Vector2 _lastScreen;
    struct HudScale {
        engine::ScaleMode mode;
        float scaleFactor;
    };
    std::optional<HudScale> _hudAuthored;  // the HUD scaler as the scene set it
};

}  // namespace Tintwell::Managers
