// Registry of reset functions for process-wide state (static classes of the engine and the game).
// Each static class registers one reset on first use; tests call ResetAll() so every test starts
// from the state a fresh process would have.
#pragma once

namespace engine {

class Statics {
public:
    using ResetFn = void (*)();

    // Registers `fn` once; registering the same function again is a no-op.
    static void Register(ResetFn fn);
    // Runs every registered reset, in registration order.
    static void ResetAll();
    // Whether `fn` has been registered (a state's first touch must have registered its reset).
    static bool IsRegistered(ResetFn fn);

    // The one idiom for a static class's hidden state: its accessor is
    //   State& S() { return Statics::StateOf<State>(&Module::Reset); }
    // which makes the state on first use and registers its reset in the same step, so no entry
    // point of the class can touch the state without the reset being known.
    template <class T>
    static T& StateOf(ResetFn reset) {
        static T state;
        static const bool registered = (Register(reset), true);
        (void)registered;
        return state;
    }

    // StateOf for a state that objects still reach while the program ends (a component left in
    // a scene unlists itself from its destructor): it is made the same way and never destroyed.
    template <class T>
    static T& LastingStateOf(ResetFn reset) {
        static T* const state = new T;
        static const bool registered = (Register(reset), true);
        (void)registered;
        return *state;
    }

    // The other form, for classes whose state is public static fields (Time, the game's events
    // and switches): no accessor sees their first write, so the file that defines the fields
    // registers the reset when it is linked in, from a namespace-scope
    //   const Statics::Registration registered{&Module::Reset};
    struct Registration {
        explicit Registration(ResetFn reset) { Register(reset); }
    };
};

}  // namespace engine
