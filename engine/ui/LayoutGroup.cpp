/*
 * Arrange walks the active RectTransform children twice, first to total their widths and then to
 * place them, and LateUpdate repeats it when the active count differs from the stored one.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
int ActiveChildren(const Transform* t) {
    int n = 0;
    for (const Transform* child : t->children())
        if (child->gameObject()->activeSelf()) ++n;
    return n;
}
}  // namespace

void HorizontalLayoutGroup::Arrange() {
    const Transform* t = transform();
    float width = 0;
    int n = 0;
    for (Transform* child : t->children()) {
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (!rect || !child->gameObject()->activeSelf()) continue;
        width += rect->sizeDelta().x;
        ++n;
    }
    if (n > 1) width += spacing * static_cast<float>(n - 1);
    // Widths 100 and 50 with spacing 10 total 160, so x starts at -80 and the positions are -30
    // and 55.
    float x = -width / 2;
    for (Transform* child : t->children()) {
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (!rect || !child->gameObject()->activeSelf()) continue;
        const float w = rect->sizeDelta().x;
        rect->SetAnchoredPosition({x + w / 2, rect->anchoredPosition().y});
        x += w + spacing;
    }
    // Stores the count LateUpdate compares, not n: n leaves out plain Transform children, and the
    // mismatch would rearrange the row every frame.
    _arranged = ActiveChildren(t);
}

void HorizontalLayoutGroup::LateUpdate() {
    if (ActiveChildren(transform()) != _arranged) Arrange();
}

}  // namespace engine
