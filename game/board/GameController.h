// The board controller of a level: spawns the authored shapes on the first frame and runs the
// touch loop (pick the smallest draggable under a press, hold it under the finger, drop it and
// evaluate the birds). Lives on the board object beside the ShaderController; birds read its
// Shapes, the shop its Draggables.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/assets/FieldFlags.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioAsset.h"
#include "game/board/IDraggable.h"
#include "game/board/IMatchTarget.h"
#include "game/board/VennShapeData.h"
#include "game/common/GameEventChannels.h"

namespace Tintwell {

class CoinManager;

}  // namespace Tintwell

namespace Tintwell::Core {

class ShaderController;

class GameController : public engine::Component {
public:
    GameEventInt* softMatchCount = nullptr;        // soft-matched birds, for the match bar
    GameEventInt* thresholdBroadCaster = nullptr;  // birds needed for the next hard match
    GameEventInt* onBirdCountChanged = nullptr;    // unsolved birds, raised on the first frame
    int hardMatchThreshold = 4;                    // birds matched at once to solve them
    float moneyPerColorIngredient = 0;             // coins per recipe colour of a solved bird
    engine::Mesh* triangleMesh = nullptr;          // pick mesh of triangle shapes
    engine::Prefab* draggablePrefab = nullptr;     // required // copied once per shape
    AudioAsset* gameSuccessAudioAsset = nullptr;   // played when the level is won
    static constexpr float DefaultGameplayDepth = 0.2f;
    float gameplayDepth = DefaultGameplayDepth;    // height of a held shape (and a dropped one)
    std::vector<VennShapeData> shapes;             // the level's shapes; index = shader slot
    float shapeRayDistance = 50;                   // length of the picking ray
    engine::LayerMask draggableLayer;              // layers of the draggables' colliders
    std::vector<IMatchTarget*> previousSoftMatchedBirds;  // met birds, oldest first
    std::vector<IMatchTarget*> currentSoftMatchedBirds;   // met birds of the last evaluation

    template <class F>
    void Fields(F& f) {
        f("softMatchCount", softMatchCount);
        f("thresholdBroadCaster", thresholdBroadCaster);
        f("onBirdCountChanged", onBirdCountChanged);
        f("hardMatchThreshold", hardMatchThreshold, engine::NonNegative);
        f("moneyPerColorIngredient", moneyPerColorIngredient, engine::NonNegative);
        f("triangleMesh", triangleMesh);
        f("draggablePrefab", draggablePrefab, engine::Required);
        f("gameSuccessAudioAsset", gameSuccessAudioAsset);
        f("gameplayDepth", gameplayDepth);
        f("shapes", shapes);
        f("shapeRayDistance", shapeRayDistance, engine::Positive);
        f("draggableLayer", draggableLayer);
    }

    static engine::CallbackList<> onSoftMatch;
    static engine::CallbackList<> onHardMatch;

    const std::vector<IDraggable*>& Draggables() const { return _draggables; }
    const std::vector<VennShapeData>& Shapes() const { return shapes; }
    std::vector<VennShapeData>& Shapes() { return shapes; }

    // Evaluates every unsolved bird against the board as it is drawn now. Called after a drop
    // and by the shop after a re-roll or reset.
    void CheckSoftMatches();

    // Freeze and release the board (the button tutorials' start and finish). A drag in progress
    // is abandoned without a drop.
    void LockGame();
    void UnlockGame();

    // Cuts the shape list to the shader's 13 slots; runs on creation, like an editor check.
    void OnValidate();

    // For tests and debug dumps: "SelectDraggable", "HandleDraggableMovement" or "" (locked or
    // not started).
    const char* BehaviourName() const;
    // A shape is in the player's hand (picked and not yet dropped).
    bool IsDragging() const { return _currentBehaviour == &GameController::HandleDraggableMovement; }
    IDraggable* CurrentDraggable() const { return _currentDraggable; }
    // While a draggable is held: covered[k] = the held draggable covers point k where it is now,
    // by the test the match uses (a rainbow by its disc). Returns how many points it covers, or
    // -1 when nothing is held. Allocates nothing.
    int HeldCover(std::span<const engine::Vector2> points, std::span<bool> covered) const;
    int ShapeHitBufferLength() const { return static_cast<int>(_shapeHits.size()); }
    // The unsolved birds, in scene order.
    const std::vector<IMatchTarget*>& BirdsInScene() const { return _birdsInScene; }
    // The same as the caller's own bird class (the board does not know it).
    template <class T>
    std::vector<T*> BirdsInSceneAs() const {
        std::vector<T*> out;
        out.reserve(_birdsInScene.size());
        for (IMatchTarget* t : _birdsInScene) out.push_back(dynamic_cast<T*>(t));
        return out;
    }

    static void Reset();

    // Seconds a shape dropped out of reach takes to glide back.
    static constexpr float ReturnDuration = 0.25f;
    // The part of the screen a finger can reach shapes in: the safe area.
    static engine::Rect ViewOnScreen();

    // Coins for a hard match: `moneyPerColorIngredient` times the batch's recipe colours, as a
    // 32-bit float product truncated toward zero (saturating at the 32-bit range).
    static int32_t CoinsFor(float moneyPerColorIngredient, int64_t ingredients);
    // Birds that must be met at once for a hard match: the authored threshold, never more than
    // the unsolved birds left. The level tools plan batches with the same rule.
    static int HardMatchNeeded(int hardMatchThreshold, int unsolvedLeft) {
        return hardMatchThreshold < unsolvedLeft ? hardMatchThreshold : unsolvedLeft;
    }
    int SolvedBirdCount() const { return _solvedBirdCount; }
    int TotalBirdCount() const { return _totalBirdCount; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    using Behaviour = void (GameController::*)();

    void Initialize();
    void FitHitBuffer();
    engine::Ray CreateRay() const;
    engine::Vector3 PointerWorldPoint() const;
    void SelectDraggable();
    void HandleDraggableMovement();
    void DropDraggable();
    // Starts the glide back when the dropped draggable rests out of reach; false when it may stay.
    bool BringIntoReach();
    // Stops the glides of `only`, or of every draggable when it is null.
    void StopGlides(const IDraggable* only);
    // The match evaluation proper; CheckSoftMatches also stops the glides first.
    void EvaluateBoard();
    void BroadcastNewThreshold(int newThreshold);
    void BirdCountChanged();
    // Matching: who is met now, their outlines and numbers, and the payout of a hard match.
    void SetNeededListAndResetRelatedBirds();
    void UpdateCurrentSoftMatchCount(int count);
    void ResetSoftMatchCounter();
    void GainMoney(const std::vector<IMatchTarget*>& birds);
    void CheckLevelComplete();
    void LevelComplete();
    static bool EveryBirdStoredAsSolved();

    engine::Camera* _camera = nullptr;
    std::vector<IDraggable*> _draggables;
    std::vector<IMatchTarget*> _birdsInScene;
    ShaderController* _shaderController = nullptr;
    CoinManager* _coinManager = nullptr;
    Behaviour _currentBehaviour = nullptr;
    IDraggable* _currentDraggable = nullptr;
    engine::LifeToken _currentDraggableLife;  // so a draggable destroyed mid-drag is let go
    engine::Vector3 _offset2D;
    engine::Vector2 _heldSize;  // slot size and kind of the held shape, read at the pick
    float _heldKind = -1;
    std::vector<engine::RaycastHit> _shapeHits;
    std::vector<std::pair<IDraggable*, engine::TweenHandle>> _glides;  // shapes gliding into reach
    int _totalBirdCount = 0;
    int _solvedBirdCount = 0;
};

}  // namespace Tintwell::Core
