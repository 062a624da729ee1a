// The concrete event channel classes that content files name ({"type": "GameEventInt"}). They
// add nothing to GameEventGeneric; one class per payload keeps the authored wiring type-checked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/common/GameEventGeneric.h"

namespace engine {
// Declarations are enough for Material and Bird, since the channels below carry only pointers to
// them.
class Material;
}
namespace Tintwell::Core {
class Bird;
}

namespace Tintwell {

// std::function is not trivially copyable, so listeners get a const reference; one that wants to
// run the callback after the raise has to copy it.
class GameEventAction : public GameEventGeneric<std::function<void()>> {};
// The list is lent by const reference for the raise, and its Bird pointers carry no ownership.
class GameEventBirdList : public GameEventGeneric<std::vector<Tintwell::Core::Bird*>> {};
class GameEventBool : public GameEventGeneric<bool> {};
class GameEventColor : public GameEventGeneric<engine::Color> {};
class GameEventFloat : public GameEventGeneric<float> {};
class GameEventSceneObject : public GameEventGeneric<engine::GameObject*> {};
// Passed by value, like bool, float and the pointer payloads: trivially copyable and within 16
// bytes.
class GameEventInt : public GameEventGeneric<int32_t> {};
class GameEventMaterial : public GameEventGeneric<engine::Material*> {};
class GameEventQuaternion : public GameEventGeneric<engine::Quaternion> {};
class GameEventString : public GameEventGeneric<std::string> {};
class GameEventTransform : public GameEventGeneric<engine::Transform*> {};
class GameEventVector2 : public GameEventGeneric<engine::Vector2> {};
class GameEventVector3 : public GameEventGeneric<engine::Vector3> {};

}  // namespace Tintwell
