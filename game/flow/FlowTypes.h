// Registers the level transition, end screens, the level label, the object activators and the level data
// containers with the content loader; called once from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterFlowTypes();

}  // namespace Tintwell
