#include "game/input/MenuCanvasManager.h"

#include "engine/input/Input.h"
#include "game/flow/GameManager.h"

namespace Tintwell::UI {

bool MenuCanvasManager::IsPointerOverUIObject() {
    engine::EventSystem* system = engine::EventSystem::current();
    _results.clear();
    if (!system) return false;
    engine::PointerEventData data(system);
    const engine::Vector3 pointer = engine::Input::mousePosition();
    data.position = {pointer.x, pointer.y};
    system->RaycastAll(data, _results);
    return !_results.empty();
}

void MenuCanvasManager::DeactivateParent() {
    gameObject()->SetActive(false);
}

void MenuCanvasManager::Update() {
    // The ray cast only matters on the frame of a press, so it is made only then.
    if (!engine::Input::GetMouseButtonDown(0) || IsPointerOverUIObject()) return;
    Managers::GameManager::GameStart();
    DeactivateParent();  // inactive now, so the level starts once per overlay
}

void FollowMouse::Follow() {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    if (rectTransform) rectTransform->SetPosition({pointer.x, pointer.y, 0});
}

}  // namespace Tintwell::UI
