// The laid-out HUD of the loaded level, as tests ask for it: every active graphic under the
// screen's safe area with its rectangle in screen pixels (overlay canvases place elements in
// pixels), in hierarchy order from the last child up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Ray.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLayout.h"

namespace testsupport {

struct HudGraphic {
    std::string name;
    engine::Rect onScreen;
    const engine::Graphic* graphic;
};

inline std::vector<HudGraphic> HudGraphics() {
    std::vector<HudGraphic> out;
    for (engine::SafeArea* safe : engine::FindAll<engine::SafeArea>()) {
        std::vector<const engine::Transform*> stack{safe->transform()};
        while (!stack.empty()) {
            const engine::Transform* t = stack.back();
            stack.pop_back();
            if (!t->gameObject()->activeInHierarchy()) continue;
            const auto* rt = dynamic_cast<const engine::RectTransform*>(t);
            if (const auto* g = t->gameObject()->GetComponent<engine::Graphic>(); rt && g) {
                engine::Vector3 c[4];
                rt->GetWorldCorners(c);
                out.push_back({t->gameObject()->name(),
                               {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y},
                               g});
            }
            for (const engine::Transform* c : t->children()) stack.push_back(c);
        }
    }
    return out;
}

}  // namespace testsupport
