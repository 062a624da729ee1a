// Where the game keeps its files that outlive a run (preferences, analytics, remote settings),
// and where it keeps what it can always make again (the GPU driver's builds of its shaders).
// The platform start-up code calls ResolveDataDir once with the --data-dir command-line value.
#pragma once

#include <string>

namespace engine {

// The first of: `cliValue` when not empty, $TINTWELL_DATA_DIR when set and not empty,
// $XDG_DATA_HOME/tintwell when that is an absolute path, $HOME/.local/share/tintwell.
// Returns an empty string when none of them is available (no HOME): there is then no place to
// keep files and the caller runs from memory.
std::string ResolveDataDir(const std::string& cliValue);

// The same for the cache: $TINTWELL_CACHE_DIR, $XDG_CACHE_HOME/tintwell (absolute only),
// $HOME/.cache/tintwell, else empty.
std::string ResolveCacheDir();

}  // namespace engine
