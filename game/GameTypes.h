// Registers the type names content files use. RegisterGameTypes adds the game's own components
// and assets; RegisterContentTypes adds every type a shipped scene may name (each engine
// module's, then the game's). The executable, the benchmarks and the tests that load the
// shipped content call RegisterContentTypes once; tests of a few types may register just those.
#pragma once

namespace Tintwell {

void RegisterGameTypes();
void RegisterContentTypes();

}  // namespace Tintwell
