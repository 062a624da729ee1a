#include "game/targets/CoverageRing.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/board/GameController.h"
#include "game/targets/Bird.h"

namespace Tintwell::Core {

namespace {
// The board's ink and paper: dark marks on a light halo read on every paint colour.
constexpr engine::Color Ink{0.231f, 0.227f, 0.271f, 1};
constexpr engine::Color Paper{1.0f, 0.992f, 0.969f, 0.9f};

engine::RectTransform* Element(const char* name, engine::Transform* parent, int layer) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetLayer(layer);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(parent, false);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    return rt;
}

engine::Image* Disc(engine::RectTransform* rt, engine::ImageShape shape, engine::Color color) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->shape = shape;
    image->color = color;
    image->raycastTarget = false;
    return image;
}
}  // namespace

void CoverageRing::Build(Bird* bird, const engine::RectTransform* ringCanvas) {
    _bird = bird;
    _board = engine::FindFirst<GameController>();
    if (!ringCanvas || bird->ControlPoints().size() < static_cast<size_t>(DotCount)) return;
    const int layer = ringCanvas->gameObject()->layer();
    // A canvas of its own, not under the bird: the bird's idle animation scales the bird and its
    // ring, and the dots must stay exactly on the points the match tests, which never move.
    engine::GameObject* go = engine::GameObject::Create("Coverage Ring");
    go->SetLayer(layer);
    auto* root = go->AddComponent<engine::RectTransform>();
    // Placed before the canvas is made, which keeps this placement as its own, and again after:
    // a new canvas starts as a screen overlay and fits itself to the screen until it is drawn.
    const auto place = [&] {
        root->SetPosition(bird->transform()->position());
        root->SetRotation(ringCanvas->rotation());
        root->SetLocalScale({CanvasScale, CanvasScale, CanvasScale});
    };
    place();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    place();
    // Above the bird's body and its outlines.
    const engine::Canvas* own = ringCanvas->gameObject()->GetComponent<engine::Canvas>();
    canvas->sortingOrder = (own ? own->sortingOrder : 0) + 2;
    _root = go;
    const float perUnit = 1 / CanvasScale;
    const engine::Vector3 o = root->InverseTransformPoint(bird->transform()->position());
    const float y = bird->transform()->position().y;
    for (int k = 0; k < DotCount; ++k) {
        const engine::Vector2 q = bird->ControlPoints()[static_cast<size_t>(k)];
        const engine::Vector3 local = root->InverseTransformPoint({q.x, y, q.y});
        engine::RectTransform* dot = Element("Coverage Dot", root, layer);
        dot->SetSizeDelta({HaloSize * perUnit, HaloSize * perUnit});
        dot->SetAnchoredPosition({local.x - o.x, local.y - o.y});
        Disc(dot, engine::ImageShape::Circle, Paper);
        engine::RectTransform* mark = Element("Mark", dot, layer);
        mark->SetSizeDelta({DotSize * perUnit, DotSize * perUnit});
        engine::Image* image = Disc(mark, engine::ImageShape::Ring, Ink);
        image->ringThickness = DotSize * perUnit * 0.22f;
        _dots[static_cast<size_t>(k)] = {dot, image};
    }
    _root->SetActive(false);
}

void CoverageRing::OnDisable() {
    Show(false);
}

void CoverageRing::Show(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    if (_root) _root->SetActive(shown);
}

void CoverageRing::LateUpdate() {
    if (!_board || !_bird || !_root) return;
    // A bird on its way out after a hard match is no target any more.
    const int count = _bird->Solving() ? -1 : _board->HeldCover(_bird->ControlPoints(), _covered);
    // Shown only for the birds the held shape reaches at all, so the board stays quiet.
    Show(count > 0);
    if (count <= 0) return;
    for (size_t k = 0; k < _dots.size(); ++k) {
        if (_lit[k] == _covered[k]) continue;
        _lit[k] = _covered[k];
        _dots[k].mark->shape = _lit[k] ? engine::ImageShape::Circle : engine::ImageShape::Ring;
    }
}

}  // namespace Tintwell::Core
