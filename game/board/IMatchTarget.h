// What the board controller evaluates after each drop and pays for on a hard match: a bird. The
// board knows birds only through this, so the targets library can sit above the board it reads.
#pragma once

namespace Tintwell::Core {

class IMatchTarget {
public:
    virtual ~IMatchTarget() = default;

    // Evaluates against the board as drawn now, records the result and returns it.
    virtual bool CheckSoftMatch() = 0;
    // Outline fills for the soft-matched group's progress towards a hard match.
    virtual void SetOutlines(float amount) = 0;
    // Shows or hides the running number among the soft-matched birds.
    virtual void SetSoftMatchText(bool isActive, int amount) = 0;
    // The hard match, and the rainbows that took part in it vanishing.
    virtual void Match() = 0;
    virtual void DestroyRainbows() = 0;
    // Recipe colours, the coins' measure.
    virtual int IngredientCount() const = 0;
    // Whether the store already holds this bird as solved (a won level reopened).
    virtual bool StoredAsSolved() const = 0;
};

}  // namespace Tintwell::Core
