// A parameterless event channel: a shared asset that one side raises and others listen to, so
// authored objects can be wired together without knowing each other. Components register when
// enabled and unregister when disabled; the list is never saved and starts empty on load.
#pragma once

#include <functional>

#include "engine/assets/Asset.h"
#include "engine/core/CallbackList.h"

namespace Tintwell {

class GameEvent : public engine::Asset {
public:
    // Calls the listeners as they stood when the raise began; nothing happens without any.
    void Raise() { _event.Invoke(); }

    template <class T, class M>
    void AddListener(T* target, M T::*method) {
        _event.Add(target, method);
    }
    template <class T, class M>
    void RemoveListener(T* target, M T::*method) {
        _event.Remove(target, method);
    }
    void AddListener(void (*fn)()) { _event.Add(fn); }
    void RemoveListener(void (*fn)()) { _event.Remove(fn); }
    // For lambdas: `key` identifies the entry for RemoveListener(key).
    void AddListener(const void* key, std::function<void()> fn) {
        _event.AddFunctor(key, std::move(fn));
    }
    void RemoveListener(const void* key) { _event.RemoveFunctor(key); }

    int ListenerCount() const { return _event.Count(); }

private:
    engine::CallbackList<> _event;
};

}  // namespace Tintwell
