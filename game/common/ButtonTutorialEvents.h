// The board's freeze and release around a button tutorial. The channels sit below both the
// tutorials that raise them and the board controller that listens, so neither knows the other.
#pragma once

#include "engine/core/CallbackList.h"

namespace Tintwell {

struct ButtonTutorialEvents {
    static engine::CallbackList<> onStart;   // a button tutorial began: the board freezes
    static engine::CallbackList<> onFinish;  // the last one of a chain ended: it is released
};

}  // namespace Tintwell
