/*
 * Keeps a list of the enabled rainbows and gives each one its size, movement and shrinking exit.
 * Enabling appends to the list and disabling removes from it, while Awake caches the transform
 * that the other methods rely on and Start derives the size from the sphere collider.
 */
#include "game/board/DraggableRainbow.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"

namespace Tintwell::Core {

namespace {
std::vector<DraggableRainbow*>& ActiveList() {
    return engine::Statics::StateOf<std::vector<DraggableRainbow*>>(&DraggableRainbow::Reset);
}
}  // namespace

const std::vector<DraggableRainbow*>& DraggableRainbow::Active() {
    return ActiveList();
}

void DraggableRainbow::Reset() {
    ActiveList().clear();
}

void DraggableRainbow::Awake() {
    transForm = transform();
}

void DraggableRainbow::OnEnable() {
    ActiveList().push_back(this);
}

void DraggableRainbow::OnDisable() {
    auto& list = ActiveList();
    // Keeps the order of the remaining rainbows, and does nothing if Reset has already emptied the
    // list.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void DraggableRainbow::Start() {
    CalculateArea();
}

void DraggableRainbow::CalculateArea() {
    const engine::SphereCollider* sphere = GetComponent<engine::SphereCollider>();
    if (!sphere) {
        engine::Log::Error(
            "tintwell: DraggableRainbow on '%s' has no SphereCollider; it covers nothing "
            "and cannot be picked",
            gameObject()->name().c_str());
    }
    // Only the x scale counts, so the disc is taken as evenly scaled: a collider radius of 0.5 at
    // scale 2 gives 1. This runs once, from Start, so the vanish shrink does not change Radius().
    radius = (sphere ? sphere->radius : 0.0f) * transForm->localScale().x;
    _area = radius * radius * 3.1415927f * 0.25f;
}

void DraggableRainbow::Move(engine::Vector3 target) {
    transForm->SetPosition(target);
}

void DraggableRainbow::TweenAndDestroy() {
    engine::GameObject* go = gameObject();
    engine::Tweens::DOScale(transForm, engine::Vector3::Zero(), scaleDownDuration)
        ->SetEase(scaleDownEase)
        ->SetLink(go)
        ->OnComplete([go] { engine::Destroy(go); });
}

}  // namespace Tintwell::Core
