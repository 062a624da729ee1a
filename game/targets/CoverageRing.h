// While the player holds a shape over a bird, the bird shows its twelve control points as small
// dots on its ring, drawn where the match tests them: a dot fills in when the held shape covers
// that point and stays a hollow ring when it does not, so a shape that almost covers a bird reads
// as "almost" before it is let go. Made by the bird in code, on a canvas of its own at the bird.
#pragma once

#include <array>
#include <span>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Tintwell::Core {

class Bird;
class GameController;

class CoverageRing : public engine::Component {
public:
    static constexpr int DotCount = 12;
    // World size of a dot (diameter) and of the light halo behind it.
    static constexpr float DotSize = 0.075f;
    static constexpr float HaloSize = 0.11f;

    // World units per canvas unit of the dots' canvas.
    static constexpr float CanvasScale = 0.01f;

    // Builds the dots at the bird's points, turned like `ringCanvas` (the bird's own ring).
    void Build(Bird* bird, const engine::RectTransform* ringCanvas);

    bool Shown() const { return _shown; }
    bool Lit(int k) const { return _lit[static_cast<size_t>(k)]; }
    // Dot k's rectangle, for checks of where it is drawn.
    const engine::RectTransform* Dot(int k) const { return _dots[static_cast<size_t>(k)].rect; }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct DotParts {
        engine::RectTransform* rect = nullptr;
        engine::Image* mark = nullptr;
    };
    void Show(bool shown);

    Bird* _bird = nullptr;
    GameController* _board = nullptr;
    engine::GameObject* _root = nullptr;
    std::array<DotParts, DotCount> _dots{};
    std::array<bool, DotCount> _lit{};
    std::array<bool, DotCount> _covered{};
    bool _shown = false;
};

}  // namespace Tintwell::Core
