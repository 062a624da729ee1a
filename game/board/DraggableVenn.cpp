#include "game/board/DraggableVenn.h"

namespace Tintwell::Core {

void DraggableVenn::Awake() {
    transForm = transform();
}

void DraggableVenn::Move(engine::Vector3 target) {
    transForm->SetPosition(target);
}

void DraggableVenn::CalculateArea(const VennShapeData& shapeData) {
    const engine::Vector2 s = shapeData.Size();
    switch (shapeData.shapeType) {
        case ShapeType::Triangle: {
            // Halving a length quarters the area: side 2 gives 0.43 of a full 1.73.
            const float half = s.x * 0.5f;
            _area = half * half * 1.7320508f * 0.25f;
            break;
        }
        case ShapeType::Rectangle:
            // Sizes are half extents, so this product is already a quarter.
            _area = s.x * s.y;
            break;
        case ShapeType::Circle: {
            const float half = s.x * 0.5f;
            _area = half * half * 3.1415927f;
            break;
        }
        default:
            _area = 0;
            break;
    }
}

}  // namespace Tintwell::Core
