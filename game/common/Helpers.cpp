#include "game/common/Helpers.h"

#include "engine/core/Statics.h"
#include "engine/input/Input.h"

std::unique_ptr<engine::PointerEventData> Helpers::eventDataCurrentPosition;
std::vector<engine::RaycastResult> Helpers::results;

namespace {
const bool registered = [] {
    engine::Statics::Register(&Helpers::Reset);
    return true;
}();
}  // namespace

bool Helpers::IsOverUI() {
    engine::EventSystem* system = engine::EventSystem::current();
    if (!system) {
        results.clear();
        return false;
    }
    if (!eventDataCurrentPosition || eventDataCurrentPosition->eventSystem != system)
        eventDataCurrentPosition = std::make_unique<engine::PointerEventData>(system);
    const engine::Vector3 pointer = engine::Input::mousePosition();
    eventDataCurrentPosition->position = {pointer.x, pointer.y};
    system->RaycastAll(*eventDataCurrentPosition, results);
    return !results.empty();
}

bool Helpers::IsPointerOverUIObject(engine::Vector2 inputPos) {
    engine::EventSystem* system = engine::EventSystem::current();
    if (!system) return false;
    engine::PointerEventData data(system);
    data.position = inputPos;
    std::vector<engine::RaycastResult> hits;
    system->RaycastAll(data, hits);
    return !hits.empty();
}

void Helpers::Reset() {
    (void)registered;
    eventDataCurrentPosition.reset();
    results = {};
}
