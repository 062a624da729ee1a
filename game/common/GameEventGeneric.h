// The base of every event channel with a payload (GameEventInt, GameEventBool, ...): a shared
// asset whose listeners receive the raised value. Scenes hold the concrete classes of
// GameEventChannels.h; this template is never an asset on its own.
#pragma once

#include <functional>
#include <type_traits>

#include "engine/assets/Asset.h"
#include "engine/core/CallbackList.h"

namespace Tintwell {

template <class T>
class GameEventGeneric : public engine::Asset {
public:
    // Small values travel by value; lists, strings and callbacks by const reference, so a raise
    // copies nothing.
    using Arg = std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 16, T, const T&>;

    void Raise(Arg t) { _event.Invoke(t); }

    template <class X, class M>
    void AddListener(X* target, M X::*method) {
        _event.Add(target, method);
    }
    template <class X, class M>
    void RemoveListener(X* target, M X::*method) {
        _event.Remove(target, method);
    }
    void AddListener(void (*fn)(Arg)) { _event.Add(fn); }
    void RemoveListener(void (*fn)(Arg)) { _event.Remove(fn); }
    // For lambdas: `key` identifies the entry for RemoveListener(key).
    void AddListener(const void* key, std::function<void(Arg)> fn) {
        _event.AddFunctor(key, std::move(fn));
    }
    void RemoveListener(const void* key) { _event.RemoveFunctor(key); }

    int ListenerCount() const { return _event.Count(); }

protected:
    GameEventGeneric() = default;

private:
    engine::CallbackList<Arg> _event;
};

}  // namespace Tintwell
