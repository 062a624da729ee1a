/*
 * Defines the two channels once, so all their users share them.
 */
#include "game/common/ButtonTutorialEvents.h"

namespace Tintwell {

engine::CallbackList<> ButtonTutorialEvents::onStart;
engine::CallbackList<> ButtonTutorialEvents::onFinish;

}  // namespace Tintwell
