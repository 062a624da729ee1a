// Multicast callback list used by every event of the engine and the game (button clicks, static
// events, event channels). A callback is (target, method) and two callbacks are equal when both
// parts are equal, so a listener can unsubscribe with a fresh callback for the same method.
// Add appends; Remove takes out the LAST equal entry; the list is copy-on-write, so a raise walks
// the list as it stood when the raise began and listeners may add/remove freely during a raise.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class CallbackList {
    struct Entry {
        const void* target = nullptr;            // object, or the functor's key
        const std::type_info* kind = nullptr;    // method's class (or functor marker)
        std::array<unsigned char, 16> method{};  // raw bytes of the member/free function
        void (*thunk)(const Entry&, Args...) = nullptr;
        std::shared_ptr<std::function<void(Args...)>> functor;  // only for keyed functors

        bool SameAs(const Entry& o) const {
            return target == o.target && kind == o.kind && method == o.method && thunk == o.thunk;
        }
    };
    using List = std::vector<Entry>;

public:
    CallbackList() = default;

    // Member function of `target`.
    template <class T, class M>
    void Add(T* target, M T::*method) {
        Append(MakeMember(target, method));
    }
    template <class T, class M>
    void Remove(T* target, M T::*method) {
        RemoveLast(MakeMember(target, method));
    }
    // Free or static function.
    void Add(void (*fn)(Args...)) { Append(MakeFree(fn)); }
    void Remove(void (*fn)(Args...)) { RemoveLast(MakeFree(fn)); }
    // Any callable, identified by `key` (usually the owning object) for later removal.
    void AddFunctor(const void* key, std::function<void(Args...)> fn) {
        Entry e;
        e.target = key;
        e.kind = &typeid(std::function<void(Args...)>);
        e.functor = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        e.thunk = &FunctorThunk;
        Append(std::move(e));
    }
    void RemoveFunctor(const void* key) {
        Entry e;
        e.target = key;
        e.kind = &typeid(std::function<void(Args...)>);
        // The same thunk as AddFunctor's: entries compare equal on it.
        e.thunk = &FunctorThunk;
        RemoveLast(e);
    }

    // Calls every callback of the list as it is now, in order. Nothing is allocated: the raise
    // only holds a reference to the current immutable list.
    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = _list;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.thunk(e, args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    int Count() const { return _list ? static_cast<int>(_list->size()) : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() { _list.reset(); }

private:
    static void FunctorThunk(const Entry& self, Args... a) { (*self.functor)(a...); }
    template <class T, class M>
    static Entry MakeMember(T* target, M T::*method) {
        using Fn = void (T::*)(Args...);
        Fn fn = method;
        static_assert(sizeof(Fn) <= 16, "member function pointer too large");
        Entry e;
        e.target = target;
        e.kind = &typeid(T);
        std::memcpy(e.method.data(), &fn, sizeof(Fn));
        e.thunk = [](const Entry& self, Args... a) {
            Fn f;
            std::memcpy(&f, self.method.data(), sizeof(Fn));
            (static_cast<T*>(const_cast<void*>(self.target))->*f)(a...);
        };
        return e;
    }
    static Entry MakeFree(void (*fn)(Args...)) {
        Entry e;
        e.kind = &typeid(void (*)(Args...));
        std::memcpy(e.method.data(), &fn, sizeof(fn));
        e.thunk = [](const Entry& self, Args... a) {
            void (*f)(Args...);
            std::memcpy(&f, self.method.data(), sizeof(f));
            f(a...);
        };
        return e;
    }
    void Append(Entry e) {
        auto next = _list ? std::make_shared<List>(*_list) : std::make_shared<List>();
        next->push_back(std::move(e));
        _list = std::move(next);
    }
    void RemoveLast(const Entry& e) {
        if (!_list) return;
        for (size_t i = _list->size(); i-- > 0;) {
            if ((*_list)[i].SameAs(e)) {
                auto next = std::make_shared<List>(*_list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _list = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> _list;
};

}  // namespace engine
