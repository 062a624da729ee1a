// When the memory of what the object model owns goes away: the one rule, in one place.
//
// - Destroy (end of frame) and DestroyImmediate (at once) end a GameObject's or Component's life:
//   OnDisable and OnDestroy run, it leaves every engine list, IsDestroyed() turns true and its
//   LifeToken dies. Its memory is not freed then: the object's scene keeps it.
// - A Transform replaced by a RectTransform is a destroyed component like any other.
// - A scene frees what it keeps, living and dead, when it unloads. Until then a stale pointer
//   reads a destroyed flag, never freed memory.
// - The persistent scene (DontDestroyOnLoad) never unloads, so its dead are freed at each
//   single-mode scene load, right after the old scenes go. Across a load, hold a LifeToken.
// - Statics::ResetAll frees everything at once and runs no hook (tests start over with it).
//
// So: a raw pointer to an engine object is safe to read until its scene unloads (persistent
// objects: until the next scene load); anything that may outlive that holds a LifeToken.
#pragma once

#include <memory>

namespace engine {

// Shared flag that outlives its object: tweens, routines and sounds hold one to learn that
// their object was destroyed without touching the object itself.
struct ObjectLife {
    bool alive = true;
};
using LifeToken = std::shared_ptr<const ObjectLife>;
inline bool IsAlive(const LifeToken& t) {
    return t && t->alive;
}

}  // namespace engine
