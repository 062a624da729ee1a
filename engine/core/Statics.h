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

    // The one idiom for a static class's state: its accessor is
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
};

}  // namespace engine
