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
};

}  // namespace engine
