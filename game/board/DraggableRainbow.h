// The rainbow wildcard bought in the shop: a disc the player drags like a shape. A bird whose
// control points all lie inside a rainbow counts as matched whatever covers it. It draws itself
// (not through the board shader) and vanishes with a shrink after the hard match it took part in.
#pragma once

#include <vector>

#include "engine/assets/FieldFlags.h"
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "game/board/IDraggable.h"

namespace Tintwell::Core {

class DraggableRainbow : public engine::Component, public IDraggable {
public:
    engine::Ease scaleDownEase = engine::Ease::InBack;  // easing of the vanish tween
    float scaleDownDuration = 0.3f;                     // seconds of the vanish tween

    template <class F>
    void Fields(F& f) {
        f("scaleDownEase", scaleDownEase);
        f("scaleDownDuration", scaleDownDuration, engine::NonNegative);
    }

    engine::Transform* TransForm() const override { return transForm; }
    void Move(engine::Vector3 target) override;
    // A rainbow drives no shader slot; the value is kept only because the interface has it.
    int ShaderIndex() const override { return _shaderIndex; }
    void SetShaderIndex(int index) override { _shaderIndex = index; }
    float Area() const override { return _area; }
    // Radius of the disc on the board, world units (set on the first frame).
    float Radius() const { return radius; }

    // Shrinks to nothing, then destroys the object; the tween dies with the object if the level
    // ends first. Calling it twice runs two shrinks and asks for one destroy too many, harmlessly.
    void TweenAndDestroy();

    // Active rainbows in the order they were enabled: what bird matching searches, without a
    // walk over the scene for every bird.
    static const std::vector<DraggableRainbow*>& Active();
    static void Reset();

    engine::Transform* transForm = nullptr;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void CalculateArea();

    int _shaderIndex = 0;
    float _area = 0;
    float radius = 0;
};

}  // namespace Tintwell::Core
