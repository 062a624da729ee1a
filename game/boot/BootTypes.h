// Registers the boot scene's component with the content loader; called once from
// RegisterGameTypes.
#pragma once

void RegisterBootTypes();
