// Registers the birds and their recipes, their progress indicators, their animator and the hints
// with the content loader; called once from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterTargetTypes();

}  // namespace Tintwell
