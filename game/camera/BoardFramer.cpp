#include "game/camera/BoardFramer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera_rig/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLayout.h"
#include "game/camera/CameraController.h"

namespace Tintwell::Managers {

namespace {
bool Usable(float v) {
    return std::isfinite(v) && v > 0;
}
}  // namespace

BoardFrame FrameBoard(engine::Rect board, engine::Rect frame, engine::Vector2 screen) {
    if (!Usable(screen.x) || !Usable(screen.y)) screen = {1, 1};
    if (!Usable(board.width) || !Usable(board.height) || !std::isfinite(board.x) ||
        !std::isfinite(board.y))
        board = {-0.5f, -0.5f, 1, 1};
    if (!Usable(frame.width) || !Usable(frame.height) || !std::isfinite(frame.x) ||
        !std::isfinite(frame.y))
        frame = {0, 0, screen.x, screen.y};
    BoardFrame f;
    // As large as fits both ways: the tighter axis decides.
    f.pixelsPerUnit = std::min(frame.width / board.width, frame.height / board.height);
    f.orthographicSize = screen.y / (2 * f.pixelsPerUnit);
    // The board's centre lands on the frame's centre, wherever that sits on the screen.
    const engine::Vector2 offset = (frame.center() - screen * 0.5f) * (1 / f.pixelsPerUnit);
    f.viewCenter = board.center() - offset;
    return f;
}

void BoardFramer::Awake() {
    _controller = GetComponent<CameraController>();
}

void BoardFramer::Start() {
    Apply();
    _started = true;
}

void BoardFramer::Update() {
    // A rotation, a window resize or a new safe area moves the free area: frame again.
    const engine::Rect now = FrameOnScreen();
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width),
                                 static_cast<float>(engine::Screen::height)};
    if (now.x != _lastFrame.x || now.y != _lastFrame.y || now.width != _lastFrame.width ||
        now.height != _lastFrame.height || screen != _lastScreen)
        Apply();
}

void BoardFramer::LateUpdate() {
    // After this frame's pinch and pan, before the rig follows: a zoom out may have left the
    // view further out than the new size allows.
    auto* rig = engine::FindFirst<engine::VirtualCamera>();
    if (!rig) return;
    const Travel t = TravelAt(rig->lens.orthographicSize);
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 kept{std::clamp(p.x, t.center.x - t.half.x, t.center.x + t.half.x), p.y,
                               std::clamp(p.z, t.center.y - t.half.y, t.center.y + t.half.y)};
    if (kept.x != p.x || kept.z != p.z) transform()->SetPosition(kept);
    LimitTravel(rig->lens.orthographicSize);
}

BoardFramer::Travel BoardFramer::TravelAt(float orthographicSize) const {
    const float screenH = static_cast<float>(engine::Screen::height);
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width), screenH};
    const float size = Usable(orthographicSize) ? orthographicSize : Current().orthographicSize;
    const float ppu = screenH / (2 * size);
    const engine::Rect fr = _lastFrame;
    Travel t;
    // The view position that puts the board's centre on the frame's centre.
    t.center = boardCenter - (fr.center() - screen * 0.5f) * (1 / ppu);
    // Bigger than the free area, the board may slide until its edge meets the area's edge;
    // smaller, until it touches the area's edge: either way no part of it goes under a band
    // that need not.
    t.half = {std::abs(boardSize.x * 0.5f - fr.width * 0.5f / ppu),
              std::abs(boardSize.y * 0.5f - fr.height * 0.5f / ppu)};
    return t;
}

void BoardFramer::LimitTravel(float orthographicSize) {
    if (!_controller) return;
    const Travel t = TravelAt(orthographicSize);
    CameraController& c = *_controller;
    c.horizontalClamp = std::abs(t.center.x) + t.half.x;
    c.verticalClampTop = t.center.y + t.half.y;
    c.verticalClampBottom = t.center.y - t.half.y;
}

engine::Rect BoardFramer::board() const {
    return {boardCenter.x - boardSize.x * 0.5f, boardCenter.y - boardSize.y * 0.5f, boardSize.x,
            boardSize.y};
}

engine::Rect BoardFramer::FrameOnScreen() const {
    if (frame && frame->gameObject()->activeInHierarchy()) {
        // On a screen-space overlay canvas world positions are screen pixels.
        engine::Vector3 c[4];
        frame->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    float x, y, w, h;
    engine::Screen::GetSafeArea(&x, &y, &w, &h);
    return {x, y, w, h};
}

BoardFrame BoardFramer::Current() const {
    return FrameBoard(
        board(), FrameOnScreen(),
        {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)});
}

void BoardFramer::FitHud() {
    if (!frame) return;
    // The HUD's root canvas and its scaler.
    engine::CanvasScaler* scaler = nullptr;
    engine::Canvas* root = nullptr;
    for (engine::Transform* t = frame->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<engine::Canvas>()) {
            root = c;
            scaler = t->gameObject()->GetComponent<engine::CanvasScaler>();
        }
    if (!root || !scaler) return;
    if (!_hudAuthored) _hudAuthored = HudScale{scaler->uiScaleMode, scaler->scaleFactor};
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    // The scale the scene asked for (its reference size and match are left as authored).
    float authored = _hudAuthored->scaleFactor;
    if (_hudAuthored->mode == engine::ScaleMode::ScaleWithScreenSize) {
        scaler->uiScaleMode = _hudAuthored->mode;
        authored = scaler->ComputeScaleFactor(w, h);
    }
    // What the bars and margins take, in canvas units, along the axis they stack on: the free
    // frame stretches over the safe area less that much.
    const bool wide = w > h;
    const float taken = -(wide ? frame->sizeDelta().x : frame->sizeDelta().y);
    float fitted = authored;
    if (taken > 0 && Usable(authored))
        fitted = std::min(authored, (wide ? MaxHudShare * w : MaxHudShareTall * h) / taken);
    scaler->uiScaleMode = engine::ScaleMode::ConstantPixelSize;
    if (scaler->scaleFactor == fitted) return;
    scaler->scaleFactor = fitted;
    // Laid out again at once, so this frame is framed and drawn with the HUD's new size.
    engine::Canvas::UpdateOverlays();
    engine::SafeArea::ApplyAll();
}

void BoardFramer::Apply() {
    FitHud();
    _lastFrame = FrameOnScreen();
    _lastScreen = {static_cast<float>(engine::Screen::width),
                   static_cast<float>(engine::Screen::height)};
    const BoardFrame f = Current();
    if (auto* rig = engine::FindFirst<engine::VirtualCamera>()) {
        // A level-start zoom still running would carry the lens back to the old screen's size.
        if (_started) engine::Tweens::Kill(rig);
        rig->lens.orthographicSize = f.orthographicSize;
    }
    const engine::Vector3 p = transform()->position();
    transform()->SetPosition({f.viewCenter.x, p.y, f.viewCenter.y});
    if (!_controller) return;
    CameraController& c = *_controller;
    c.initialZoom = f.orthographicSize;
    c.zoomMin = f.orthographicSize * std::clamp(zoomInLimit, 0.05f, 1.0f);
    c.zoomMax = f.orthographicSize * std::max(zoomOutLimit, 1.0f);
    LimitTravel(f.orthographicSize);
}

}  // namespace Tintwell::Managers
