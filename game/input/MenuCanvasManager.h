// The tap-anywhere start overlay of a level: the first press that does not land on a
// user-interface element starts the level (GameManager::GameStart) and hides the overlay.
// `FollowMouse` keeps a user-interface element under the pointer.
#pragma once

#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace Tintwell::UI {

class MenuCanvasManager : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}

    bool IsPointerOverUIObject();
    void DeactivateParent();

protected:
    void Update() override;

private:
    std::vector<engine::RaycastResult> _results;  // reused: no allocation per frame
};

class FollowMouse : public engine::Component {
public:
    engine::Transform* rectTransform = nullptr;  // the element's own, cached on creation

    template <class F>
    void Fields(F&) {}

protected:
    void Awake() override { rectTransform = transform(); }
    void Start() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow();
};

}  // namespace Tintwell::UI
