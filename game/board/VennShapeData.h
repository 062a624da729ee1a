// The authored record of one board shape: start position, size, colour asset and kind. A level's
// GameController holds the list; entry i is shader slot i. Only ChangeColor (the shop's re-roll)
// and UpdatePosition change a record during play.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/math/Vector.h"
#include "game/board/ColorData.h"
#include "game/board/ShapeType.h"

namespace Tintwell::Core {

class VennShapeData {
    // Declared first so the fields keep the record's order: Position, Size, ColorData, kind.
    engine::Vector4 _position;
    engine::Vector2 _size;
    Core::ColorData* _colorData = nullptr;

public:
    VennShapeData() = default;
    VennShapeData(engine::Vector4 p, engine::Vector2 size, Core::ColorData* cData, ShapeType type)
        : _position(p), _size(size), _colorData(cData), shapeType(type) {}

    // World centre at level start: x, z on the board, y the height; w goes to the shader as is.
    engine::Vector4 Position() const { return _position; }
    // Circle: x = radius. Rectangle: half extents along x and z. Triangle: x = side (|x| used).
    engine::Vector2 Size() const { return _size; }
    Core::ColorData* ColorData() const { return _colorData; }

    void ChangeColor(Core::ColorData* c) { _colorData = c; }
    void UpdatePosition(engine::Vector4 p) { _position = p; }

    ShapeType shapeType = ShapeType::Circle;  // the shape's kind

    template <class F>
    void Fields(F& f) {
        f("Position", _position);
        f("Size", _size);
        // Every shape is drawn and matched by its colour; a shape without one cannot be played.
        f("ColorData", _colorData, engine::Required);
        f("shapeType", shapeType);
    }
};

}  // namespace Tintwell::Core
