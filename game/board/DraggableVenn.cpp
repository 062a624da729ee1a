/*
 * Caches the transform in Awake, before Move can use it, and stores the area by which overlapping
 * shapes are picked.
 */
#include "game/board/DraggableVenn.h"

namespace Tintwell::Core {

void DraggableVenn::Awake() {
    transForm = transform();
}

void DraggableVenn::Move(engine::Vector3 target) {
    transForm->SetPosition(target);
}

void DraggableVenn::CalculateArea(const VennShapeData& shapeData) {
    _area = PickArea(shapeData.shapeType, shapeData.Size());
}

}  // namespace Tintwell::Core
