#include "game/board/GameController.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/DraggableSpawner.h"
#include "game/board/DraggableVenn.h"
#include "game/board/Geometry.h"
#include "game/board/Reach.h"
#include "game/board/ShaderController.h"
#include "game/common/ButtonTutorialEvents.h"
#include "game/common/Helpers.h"
#include "game/economy/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/HapticManager.h"
#include "game/flow/SceneController.h"

namespace Tintwell::Core {

engine::CallbackList<> GameController::onSoftMatch;
engine::CallbackList<> GameController::onHardMatch;

namespace {
const engine::Statics::Registration registered{&GameController::Reset};
}  // namespace

void GameController::Reset() {
    (void)registered;
    onSoftMatch.Clear();
    onHardMatch.Clear();
}

void GameController::OnValidate() {
    const auto cap = static_cast<size_t>(ShaderController::ArraySize);
    if (shapes.size() > cap) {
        engine::Log::Warning(
            "tintwell: GameController on '%s' lists %zu shapes; the board has %zu slots, "
            "so only the first %zu are played",
            gameObject()->name().c_str(), shapes.size(), cap, cap);
        shapes.resize(cap);
    }
}

void GameController::Awake() {
    OnValidate();
    _shaderController = GetComponent<ShaderController>();
    _coinManager = engine::FindFirst<CoinManager>();
}

void GameController::OnEnable() {
    Tintwell::ButtonTutorialEvents::onStart.Add(this, &GameController::LockGame);
    Tintwell::ButtonTutorialEvents::onFinish.Add(this, &GameController::UnlockGame);
}

void GameController::OnDisable() {
    Tintwell::ButtonTutorialEvents::onStart.Remove(this, &GameController::LockGame);
    Tintwell::ButtonTutorialEvents::onFinish.Remove(this, &GameController::UnlockGame);
}

void GameController::Start() {
    Initialize();
    BroadcastNewThreshold(hardMatchThreshold);
    BirdCountChanged();
    // Every bird was stored as solved (a run of an older build stopped on the win panel, or the
    // panel's retry reloaded the won level): the level opens won rather than empty. Birds a
    // lesson shows only later count too, so a lesson left halfway is not skipped.
    if (_totalBirdCount == 0 && EveryBirdStoredAsSolved()) EvaluateBoard();
}

bool GameController::EveryBirdStoredAsSolved() {
    const std::vector<IMatchTarget*> all = engine::FindAll<IMatchTarget>(true);
    return std::all_of(all.begin(), all.end(),
                       [](const IMatchTarget* b) { return b->StoredAsSolved(); });
}

void GameController::Update() {
    if (_currentBehaviour) (this->*_currentBehaviour)();
}

void GameController::Initialize() {
    _birdsInScene = engine::FindAll<IMatchTarget>();
    _totalBirdCount = static_cast<int>(_birdsInScene.size());
    _camera = engine::Camera::main();
    DraggableSpawner spawner(shapes, _shaderController, triangleMesh, draggablePrefab);
    _draggables = spawner.SpawnStartingCircles();
    _shapeHits.assign(shapes.size() + 1, engine::RaycastHit{});
    _currentBehaviour = &GameController::SelectDraggable;
}

void GameController::FitHitBuffer() {
    // Each bought rainbow adds a collider on the draggable layer, so the shape count + 1 the
    // buffer starts with can fall short. It keeps one entry more than there are such colliders:
    // a cast never fills it, so no hit under the finger is dropped and the cast's bookkeeping
    // never reaches the buffer's end. It grows only on the first press after a purchase.
    size_t onLayer = 0;
    for (const engine::Collider* c : engine::Physics::Colliders())
        if (draggableLayer.Contains(c->gameObject()->layer())) ++onLayer;
    if (_shapeHits.size() <= onLayer) _shapeHits.resize(onLayer + 1);
}

engine::Ray GameController::CreateRay() const {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    return _camera->ScreenPointToRay({pointer.x, pointer.y});
}

engine::Vector3 GameController::PointerWorldPoint() const {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    return _camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
}

void GameController::SelectDraggable() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    if (Helpers::IsOverUI()) return;
    // Without a main camera there is no board under the finger to pick from.
    if (!_camera) return;

    FitHitBuffer();
    const int count =
        engine::Physics::RaycastNonAlloc(CreateRay(), _shapeHits, shapeRayDistance, draggableLayer);
    if (count <= 0) return;

    float bestArea = std::numeric_limits<float>::max();
    IDraggable* best = nullptr;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = _shapeHits[static_cast<size_t>(i)].gameObject();
        // A collider on the draggable layer without a draggable is an authoring slip: skip it.
        IDraggable* d = go ? go->GetComponent<IDraggable>() : nullptr;
        if (!d) continue;
        if (d->Area() < bestArea) {
            bestArea = d->Area();
            best = d;
        }
    }
    if (!best) return;

    // A shape still gliding back into reach is the player's again the moment it is touched.
    StopGlides(best);
    _currentDraggable = best;
    _currentDraggableLife = best->TransForm()->gameObject()->GetLifeToken();
    _offset2D = _currentDraggable->TransForm()->position() - PointerWorldPoint();
    if (dynamic_cast<DraggableVenn*>(_currentDraggable) && _shaderController) {
        const int slot = _currentDraggable->ShaderIndex();
        _shaderController->SetHeldShape(slot);
        // Size and kind stay put during the drag: read once, so the held frames allocate nothing.
        const std::vector<engine::Vector4> sizes = _shaderController->GetSizes();
        const std::vector<float> kinds = _shaderController->GetShapeTypes();
        const auto i = static_cast<size_t>(slot);
        _heldSize = i < sizes.size() ? engine::Vector2{sizes[i].x, sizes[i].y} : engine::Vector2{};
        _heldKind = i < kinds.size() ? kinds[i] : -1;
    }
    _currentBehaviour = &GameController::HandleDraggableMovement;
}

int GameController::HeldCover(std::span<const engine::Vector2> points,
                              std::span<bool> covered) const {
    if (_currentBehaviour != &GameController::HandleDraggableMovement ||
        !engine::IsAlive(_currentDraggableLife))
        return -1;
    const engine::Vector3 at = _currentDraggable->TransForm()->position();
    const engine::Vector2 p{at.x, at.z};
    if (const auto* rainbow = dynamic_cast<const DraggableRainbow*>(_currentDraggable)) {
        const size_t n = std::min(points.size(), covered.size());
        int count = 0;
        for (size_t k = 0; k < n; ++k)
            count +=
                (covered[k] = Geometry::CheckPointInsideCircle(points[k], p, rainbow->Radius()))
                    ? 1
                    : 0;
        return count;
    }
    const std::optional<ShapeType> kind = ShapeTypeOfSlot(_heldKind);
    if (!kind) {
        std::fill(covered.begin(), covered.end(), false);
        return 0;
    }
    return Geometry::MarkCoveredPoints(points, *kind, p, _heldSize, covered);
}

void GameController::HandleDraggableMovement() {
    const bool released = engine::Input::GetMouseButtonUp(0);
    // A rainbow can be removed by a match the shop triggered while it was held.
    if (!engine::IsAlive(_currentDraggableLife)) {
        if (released)
            DropDraggable();
        else
            _currentBehaviour = &GameController::SelectDraggable;
        return;
    }
    const engine::Vector3 p = PointerWorldPoint();
    const engine::Vector3 target{p.x + _offset2D.x, gameplayDepth, p.z + _offset2D.z};
    _currentDraggable->Move(target);
    if (dynamic_cast<DraggableVenn*>(_currentDraggable) && _shaderController)
        _shaderController->MoveShape(_currentDraggable->ShaderIndex(),
                                     {target.x, target.y, target.z, 0});
    // The release is judged after the last move, on the board the player sees once the finger
    // is up: judged before it, a quick move-and-lift could solve a bird no shape rests on.
    if (released) DropDraggable();
}

void GameController::DropDraggable() {
    _currentBehaviour = &GameController::SelectDraggable;
    if (_shaderController) _shaderController->SetHeldShape(-1);
    // A shape let go under the HUD or off screen could never be picked again; it glides back
    // and the board is judged where it lands.
    if (BringIntoReach()) return;
    EvaluateBoard();
}

bool GameController::BringIntoReach() {
    if (!_camera || !_currentDraggable || !engine::IsAlive(_currentDraggableLife)) return false;
    auto* owner = dynamic_cast<engine::Component*>(_currentDraggable);
    if (!owner) return false;
    const engine::Vector3 at = _currentDraggable->TransForm()->position();
    const engine::Vector3 onScreen = _camera->WorldToScreenPoint(at);
    const engine::Rect view = ViewOnScreen();
    const std::optional<engine::Vector2> spot =
        ReachableSpot({onScreen.x, onScreen.y}, view, FingerOn(view),
                      [](engine::Vector2 p) { return Helpers::IsPointerOverUIObject(p); });
    if (!spot) return false;
    const engine::Vector3 w = _camera->ScreenToWorldPoint({spot->x, spot->y, 0});
    IDraggable* d = _currentDraggable;
    const bool venn = dynamic_cast<DraggableVenn*>(d) != nullptr;
    const engine::TweenHandle glide =
        engine::Tweens::To<engine::Vector3>(
            owner, [d] { return d->TransForm()->position(); },
            [this, d, venn](engine::Vector3 v) {
                d->Move(v);
                if (venn && _shaderController)
                    _shaderController->MoveShape(d->ShaderIndex(), {v.x, v.y, v.z, 0});
            },
            engine::Vector3{w.x, gameplayDepth, w.z}, ReturnDuration)
            .SetEase(engine::Ease::OutCubic)
            .SetLink(gameObject())
            .OnComplete([this] { EvaluateBoard(); });
    _glides.emplace_back(d, glide);
    return true;
}

void GameController::StopGlides(const IDraggable* only) {
    std::erase_if(_glides, [only](const std::pair<IDraggable*, engine::TweenHandle>& g) {
        if (only && g.first != only) return false;
        g.second.Kill();
        return true;
    });
}

engine::Rect GameController::ViewOnScreen() {
    float x, y, w, h;
    engine::Screen::GetSafeArea(&x, &y, &w, &h);
    return {x, y, w, h};
}

void GameController::LockGame() {
    if (_shaderController) _shaderController->SetHeldShape(-1);
    _currentBehaviour = nullptr;
}

void GameController::UnlockGame() {
    if (_shaderController) _shaderController->SetHeldShape(-1);
    _currentBehaviour = &GameController::SelectDraggable;
}

void GameController::CheckSoftMatches() {
    // The shop's re-roll and reset put the shapes where they belong themselves: a glide still
    // under way would carry one off again.
    StopGlides(nullptr);
    EvaluateBoard();
}

void GameController::EvaluateBoard() {
    SetNeededListAndResetRelatedBirds();
    const int threshold = HardMatchNeeded(hardMatchThreshold, _totalBirdCount - _solvedBirdCount);
    const int met = static_cast<int>(currentSoftMatchedBirds.size());
    UpdateCurrentSoftMatchCount(met);
    BroadcastNewThreshold(threshold);
    {
        // A hard match is stored as one write: its coins, its birds and, when it wins the level,
        // the advance past it. Stopped at any moment, the game keeps all of it or none, so it
        // never pays a batch twice or leaves a level that its own solution cannot win.
        const engine::Prefs::Batch store;
        if (met >= threshold) {
            onHardMatch.Invoke();
            // The birds are copied: listeners further down must not see the list change.
            const std::vector<IMatchTarget*> batch = currentSoftMatchedBirds;
            GainMoney(batch);
            for (IMatchTarget* bird : batch) {
                if (auto it = std::find(_birdsInScene.begin(), _birdsInScene.end(), bird);
                    it != _birdsInScene.end())
                    _birdsInScene.erase(it);
                bird->Match();
                bird->DestroyRainbows();
                ResetSoftMatchCounter();
                Tintwell::Managers::HapticManager::Vibrate();
            }
            _solvedBirdCount += met;
        }
        if (_solvedBirdCount >= _totalBirdCount)
            Tintwell::Managers::SceneController::StoreAdvance();
    }
    // Told after the store holds the win, so what hears of it (analytics) never runs ahead.
    CheckLevelComplete();
}

void GameController::SetNeededListAndResetRelatedBirds() {
    std::vector<IMatchTarget*> current;
    for (IMatchTarget* bird : _birdsInScene) {
        if (bird->CheckSoftMatch()) current.push_back(bird);
    }
    currentSoftMatchedBirds = std::move(current);
    const auto contains = [](const std::vector<IMatchTarget*>& list, const IMatchTarget* b) {
        return std::find(list.begin(), list.end(), b) != list.end();
    };

    // Birds that stopped matching leave the group; those that stay keep their places and the
    // newly met ones queue up behind them, so every number belongs to one bird for as long as
    // it stays met.
    std::vector<IMatchTarget*> left;
    for (size_t i = previousSoftMatchedBirds.size(); i-- > 0;) {
        if (!contains(currentSoftMatchedBirds, previousSoftMatchedBirds[i])) {
            left.push_back(previousSoftMatchedBirds[i]);
            previousSoftMatchedBirds.erase(previousSoftMatchedBirds.begin() +
                                           static_cast<std::ptrdiff_t>(i));
        }
    }
    for (IMatchTarget* bird : currentSoftMatchedBirds)
        if (!contains(previousSoftMatchedBirds, bird)) previousSoftMatchedBirds.push_back(bird);

    for (IMatchTarget* bird : left) {
        bird->SetOutlines(0);
        bird->SetSoftMatchText(false, 0);
    }
    if (previousSoftMatchedBirds.empty()) return;

    onSoftMatch.Invoke();
    const size_t n = currentSoftMatchedBirds.size();
    // A threshold authored as 0 or less asks for no bird at all: the group counts as complete
    // rather than dividing by zero.
    const float amount = hardMatchThreshold > 0
                             ? static_cast<float>(n) / static_cast<float>(hardMatchThreshold)
                             : 1.0f;
    for (size_t i = 0; i < n; ++i) {
        previousSoftMatchedBirds[i]->SetOutlines(amount);
        previousSoftMatchedBirds[i]->SetSoftMatchText(true, static_cast<int>(i) + 1);
    }
}

void GameController::UpdateCurrentSoftMatchCount(int count) {
    if (softMatchCount) softMatchCount->Raise(count);
}

void GameController::ResetSoftMatchCounter() {
    if (softMatchCount) softMatchCount->Raise(0);
}

int32_t GameController::CoinsFor(float moneyPerColorIngredient, int64_t ingredients) {
    const float coins = moneyPerColorIngredient * static_cast<float>(ingredients);
    // Truncated toward zero; a payout beyond the 32-bit range stays at the range's end rather
    // than being an undefined conversion, and a NaN rate pays nothing.
    if (!(coins == coins)) return 0;
    if (coins >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (coins <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(coins);
}

void GameController::GainMoney(const std::vector<IMatchTarget*>& birds) {
    int64_t ingredients = 0;
    for (const IMatchTarget* bird : birds) ingredients += bird->IngredientCount();
    if (_coinManager) _coinManager->TakeCoin(CoinsFor(moneyPerColorIngredient, ingredients));
}

void GameController::CheckLevelComplete() {
    if (_solvedBirdCount >= _totalBirdCount) LevelComplete();
}

void GameController::LevelComplete() {
    if (gameSuccessAudioAsset) gameSuccessAudioAsset->Play();
    Tintwell::Managers::GameManager::GameSuccess();
}

void GameController::BroadcastNewThreshold(int newThreshold) {
    if (thresholdBroadCaster) thresholdBroadCaster->Raise(newThreshold);
}

void GameController::BirdCountChanged() {
    if (onBirdCountChanged) onBirdCountChanged->Raise(static_cast<int>(_birdsInScene.size()));
}

const char* GameController::BehaviourName() const {
    if (_currentBehaviour == &GameController::SelectDraggable) return "SelectDraggable";
    if (_currentBehaviour == &GameController::HandleDraggableMovement)
        return "HandleDraggableMovement";
    return "";
}

}  // namespace Tintwell::Core
