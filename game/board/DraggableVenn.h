// The pickable stand-in of one board shape. The spawner copies the draggable template once per
// shape, gives it a collider that fits the shape and its shader slot; the board shader draws the
// shape, so this object has no visual of its own.
#pragma once

#include "engine/core/Component.h"
#include "game/board/IDraggable.h"
#include "game/board/VennShapeData.h"

namespace Tintwell::Core {

class DraggableVenn : public engine::Component, public IDraggable {
public:
    engine::Transform* TransForm() const override { return transForm; }
    void Move(engine::Vector3 target) override;
    int ShaderIndex() const override { return _shaderIndex; }
    void SetShaderIndex(int index) override { _shaderIndex = index; }
    float Area() const override { return _area; }

    // PickArea of the record's shape.
    void CalculateArea(const VennShapeData& shapeData);

    template <class F>
    void Fields(F&) {}

    engine::Transform* transForm = nullptr;  // own transform, cached on creation

protected:
    void Awake() override;

private:
    int _shaderIndex = 0;
    float _area = 0;
};

}  // namespace Tintwell::Core
