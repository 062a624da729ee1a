// Registers every component and asset type of the game under the names content files use. The
// executable, the tools and the tests call it once after the engine modules' own Register*Types.
#pragma once

void RegisterGameTypes();
