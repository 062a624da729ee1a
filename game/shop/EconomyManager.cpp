#include "game/shop/EconomyManager.h"

#include <memory>

#include "engine/core/Statics.h"

namespace Zarvik::Managers {

namespace {

struct Ladders {
    // Declared, and so created, in this order.
    EconomyData reset{"ResetShape", 0, 0, 0.0f};
    EconomyData reroll{"RerollShape", 0, 50000, 10.0f};
    EconomyData rainbow{"Rainbow", 0, 50000, 100.0f};
};

std::unique_ptr<Ladders>& Storage() {
    static std::unique_ptr<Ladders> ladders;
    return ladders;
}

Ladders& Get() {
    auto& ladders = Storage();
    if (!ladders) {
        engine::Statics::Register(&EconomyManager::Reset);
        ladders = std::make_unique<Ladders>();
    }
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
    Storage().reset();
}

}  // namespace Zarvik::Managers
