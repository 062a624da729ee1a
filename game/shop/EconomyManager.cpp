#include "game/shop/EconomyManager.h"

#include <memory>

#include "engine/core/Statics.h"

namespace Tintwell::Managers {

namespace {

struct Ladders {
    // Declared, and so created, in this order.
    EconomyData reset{"ResetShape", 0, 0, 0.0f};
    EconomyData reroll{"RerollShape", 0, 50000, 10.0f};
    EconomyData rainbow{"Rainbow", 0, 50000, 100.0f};
};

// Made on first use, and again after a reset, so the ladders start from their opening values.
struct State {
    std::unique_ptr<Ladders> ladders;
};
State& S() {
    return engine::Statics::StateOf<State>(&EconomyManager::Reset);
}

Ladders& Get() {
    auto& ladders = S().ladders;
    if (!ladders) ladders = std::make_unique<Ladders>();
    return *ladders;
}

}  // namespace

EconomyData& EconomyManager::ResetShapeEconomyData() {
    return Get().reset;
}
EconomyData& EconomyManager::RerollShapeEconomyData() {
    return Get().reroll;
}
EconomyData& EconomyManager::RainbowEconomyData() {
    return Get().rainbow;
}

void EconomyManager::Reset() {
    S().ladders.reset();
}

}  // namespace Tintwell::Managers
