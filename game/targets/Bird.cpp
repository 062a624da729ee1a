#include "game/targets/Bird.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/NumberFormat.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTweens.h"
#include "game/board/GameController.h"
#include "game/board/Geometry.h"
#include "game/board/RecipeMatch.h"
#include "game/board/ShaderController.h"
#include "game/flow/RetryOnButtonClick.h"
#include "game/flow/SceneController.h"
#include "game/targets/CoverageRing.h"
#include "game/targets/CustomColorPicker.h"
#include "game/targets/LevelProgressionSlider.h"

namespace Tintwell::Core {

using Tintwell::Managers::SceneController;
using Tintwell::UI::RetryOnButtonClick;

void Bird::Awake() {
    _transForm = transform();
    _customColorPicker = GetComponent<CustomColorPicker>();
    _gameController = engine::FindFirst<GameController>();
    _shaderController = engine::FindFirst<ShaderController>();
    mainCam = engine::Camera::main();
    levelProgression = engine::FindFirst<Tintwell::UI::LevelProgressionSlider>();
    if (levelProgression) {
        levelProgressionSlider =
            levelProgression->gameObject()->GetComponentInChildren<engine::Slider>();
        progressionBar = dynamic_cast<engine::RectTransform*>(levelProgression->transform());
    }
}

void Bird::OnEnable() {
    // Hidden solved birds stay subscribed (they clear their flags on a retry too), so the entry
    // is removed only when the bird is destroyed; taking out an older one first keeps a bird
    // that is switched off and on again from holding two.
    RetryOnButtonClick::onRetry.Remove(this, &Bird::ResetMyPlayerPref);
    RetryOnButtonClick::onRetry.Add(this, &Bird::ResetMyPlayerPref);
    Load();
}

void Bird::OnDestroy() {
    RetryOnButtonClick::onRetry.Remove(this, &Bird::ResetMyPlayerPref);
}

void Bird::Start() {
    _unselectableLayer = engine::Layers::NameToLayer("Default");
    ComputeControlPoints();
    // The dots go on the bird's own ring canvas, so they turn and shrink with the bird.
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->GetComponent<engine::Canvas>())
            if (auto* canvas = dynamic_cast<engine::RectTransform*>(child)) {
                _coverageRing = gameObject()->AddComponent<CoverageRing>();
                _coverageRing->Build(this, canvas);
                break;
            }
    // The badges' pose before any animation: the bird's wobble and its fly-away spin turn the
    // bird, and the numbers on it must stay readable.
    for (size_t i = 0; i < _badges.size(); ++i) {
        engine::Text* t = i == 0 ? countHintText : softMatchCountText;
        _badges[i] = t ? t->rectTransform() : nullptr;
        if (_badges[i]) _badgeUpright[i] = _badges[i]->rotation();
    }
    SetHintText();
    SetOutlines(0);
    SetSoftMatchText(false, 0);
    if (progressionBar) {
        // Measured where it is drawn: on an overlay canvas world units are screen pixels, the
        // space the flight's target is computed in.
        engine::Vector3 corners[4];
        progressionBar->GetWorldCorners(corners);
        progressionBarWidth = corners[2].x - corners[0].x;
    }
}

void Bird::ComputeControlPoints() {
    _controlPoints =
        Geometry::GetCircularControlPoints(_transForm->position(), radius, ControlPointCount);
}

void Bird::LateUpdate() {
    // After this frame's animation pose: turn the badges back upright on screen.
    for (size_t i = 0; i < _badges.size(); ++i)
        if (_badges[i] && !(_badges[i]->rotation() == _badgeUpright[i]))
            _badges[i]->SetRotation(_badgeUpright[i]);
}

float Bird::Footprint() const {
    for (const engine::Transform* child : transform()->children())
        if (child->gameObject()->GetComponent<engine::Canvas>())
            if (const auto* canvas = dynamic_cast<const engine::RectTransform*>(child)) {
                engine::Vector3 c[4];
                canvas->GetWorldCorners(c);
                return std::max(std::abs(c[2].x - c[0].x), std::abs(c[2].z - c[0].z)) * 0.5f;
            }
    return radius;
}

int Bird::IngredientCount() const {
    return _customColorPicker ? static_cast<int>(_customColorPicker->Colors().size()) : 0;
}

bool Bird::CheckSoftMatch() {
    const bool m = GetColorMatchResult();
    SoftMatch(m);
    _currentlyMatched = m;
    return m;
}

void Bird::SoftMatch(bool isMatched) {
    if (isMatched && !_currentlyMatched && audioAsset) audioAsset->Play();
    _currentlyMatched = isMatched;
}

void Bird::SetOutlines(float amount) {
    if (flatOutline)
        engine::DOFillAmount(flatOutline, 1.0f - amount, softMatchOutlineTweenDuration);
    if (dashOutline) engine::DOFillAmount(dashOutline, amount, softMatchOutlineTweenDuration);
}

void Bird::SetSoftMatchText(bool isActive, int amount) {
    if (!softMatchCountText) return;
    softMatchCountText->SetText(engine::FormatDecimal(amount));
    softMatchCountText->gameObject()->SetActive(isActive);
}

void Bird::SetHintText() {
    if (countHintText) countHintText->SetText(engine::FormatDecimal(IngredientCount()));
}

void Bird::Match() {
    _solving = true;
    SoftMatch(true);
    ChangeToSolvedLayer();
    HardMatchTween();
    SaveAsCompleted();
}

void Bird::ChangeToSolvedLayer() {
    gameObject()->SetLayer(_unselectableLayer);
}

void Bird::HardMatchTween() {
    const float delay = engine::Random::Range(0.0f, 0.5f);
    engine::GameObject* go = gameObject();
    // Without a progress bar or camera the bird shrinks where it is.
    if (levelProgression && mainCam) {
        float fill = 0;
        if (levelProgressionSlider && levelProgressionSlider->maxValue() != 0)
            fill = levelProgressionSlider->value() / levelProgressionSlider->maxValue();
        const float a = progressionBarWidth * fill;
        const engine::Vector3 s =
            levelProgression->transform()->position() + engine::Vector3{a, 0, 0};
        const engine::Vector3 target = mainCam->ScreenToWorldPoint(s);
        Tintwell::UI::LevelProgressionSlider* bar = levelProgression;
        engine::Tweens::DOMove(_transForm, target, scaleDownDuration)
            ->SetEase(engine::Ease::InCirc)
            ->SetLink(go)
            ->SetDelay(delay)
            ->OnComplete([bar] { bar->UpdateSliderOnHardMatch(); });
    }
    engine::Tweens::DOScale(_transForm, engine::Vector3::Zero(), scaleDownDuration)
        ->SetEase(scaleDownEase)
        ->SetLink(go)
        ->SetDelay(delay + hardMatchDelayDuration)
        ->OnComplete([go] { go->SetActive(false); });
}

std::string Bird::PrefKey(int level, int bird) {
    std::string key = "BirdKEYLevel";
    key += engine::FormatDecimal(level);
    key += "Number";
    key += engine::FormatDecimal(bird);
    return key;
}

std::string Bird::MyKey() const {
    // A mode's board keeps its birds apart from the list's level of the same number.
    if (const Tintwell::Managers::BoardSource* board = SceneController::Board())
        return board->BirdKey(BirdCountInLevel);
    return PrefKey(SceneController::UILevelIndex(), BirdCountInLevel);
}

void Bird::SaveAsCompleted() {
    engine::Prefs::SetBool(MyKey(), true);
}

void Bird::ResetMyPlayerPref() {
    engine::Prefs::SetBool(MyKey(), false);
}

void Bird::Load() {
    if (StoredAsSolved()) gameObject()->SetActive(false);
}

bool Bird::StoredAsSolved() const {
    return engine::Prefs::GetBool(MyKey(), false);
}

void Bird::DestroyRainbows() {
    for (DraggableRainbow* rainbow : currentMatchRainbows) rainbow->TweenAndDestroy();
}

bool Bird::GetRainbowMatchResult() {
    currentMatchRainbows.clear();
    const std::vector<DraggableRainbow*>& rainbows = DraggableRainbow::Active();
    if (rainbows.empty()) return false;
    for (DraggableRainbow* rainbow : rainbows) {
        const engine::Vector3 c = rainbow->TransForm()->position();
        if (Geometry::CheckPointsInsideCircle(_controlPoints, {c.x, c.z}, rainbow->Radius()))
            currentMatchRainbows.push_back(rainbow);
    }
    return !currentMatchRainbows.empty();
}

bool Bird::GetColorMatchResult() {
    // A bird asked before its first frame (enabled during play) still has its ring: it never
    // moves while unsolved, so computing it now gives the same points.
    if (_controlPoints.empty()) ComputeControlPoints();
    if (GetRainbowMatchResult()) return true;
    // Without a board or a recipe there is nothing that could meet the bird.
    if (!_gameController || !_shaderController || !_customColorPicker) return false;

    const std::vector<engine::Vector4> positions = _shaderController->GetPositions();
    const std::vector<engine::Vector4> sizes = _shaderController->GetSizes();
    const std::vector<float> kinds = _shaderController->GetShapeTypes();
    const std::vector<VennShapeData>& shapes = _gameController->Shapes();
    const std::vector<ColorData*>& recipe = _customColorPicker->Colors();

    std::array<RingShape<const ColorData*>, ShaderController::ArraySize> onBoard{};
    size_t n = 0;
    const size_t shapeCount = std::min({shapes.size(), positions.size(), sizes.size(), kinds.size(),
                                        static_cast<size_t>(ShaderController::ArraySize)});
    for (size_t i = 0; i < shapeCount; ++i) {
        // A slot holding no kind covers nothing, whatever its colour.
        const std::optional<ShapeType> kind = ShapeTypeOfSlot(kinds[i]);
        if (!kind) continue;
        onBoard[n++] = {*kind,
                        {positions[i].x, positions[i].z},
                        {sizes[i].x, sizes[i].y},
                        shapes[i].ColorData()};
    }
    return MeetsRecipe<const ColorData*>(
        _controlPoints, std::span(onBoard.data(), n),
        std::span<const ColorData* const>(recipe.data(), recipe.size()));
}

}  // namespace Tintwell::Core
