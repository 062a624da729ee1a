#!/usr/bin/env bash
# The generator's layouts, and the boards the in-game prover keeps with their solutions, are the
# same bytes in the browser's build as in the native one: the proposals program built with
# Emscripten and run by Node.js against the native build's output.
# Usage: generator_web_compare.sh NATIVE_PROGRAM. Exits 77 (skipped) without emcc or node.
set -euo pipefail
native="${1:?usage: generator_web_compare.sh NATIVE_PROGRAM}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
for tool in emcc node; do
  if ! command -v "$tool" >/dev/null; then
    echo "generator web compare: $tool is not installed; skipped"
    exit 77
  fi
done
# Debian's Emscripten finds its JavaScript tools (acorn) among the system's Node.js modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Emscripten's own system headers only: the JSON library is the one header folder it needs.
mkdir -p "$work/include"
ln -s /usr/include/nlohmann "$work/include/nlohmann"
# One file (the program inlined) for Node.js, whatever its fetch makes of file paths; it reads
# the base scene straight from this machine's files (NODERAWFS). The sources: the generator's
# core and the board geometry the prover's model stands on.
# The engine headers the board's take in want what the game's web build adds to this
# toolchain's (engine/platform/web/compat).
compat="$root/engine/platform/web/compat"
emcc -std=c++20 -O2 -sSINGLE_FILE=1 -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 \
  -I"$root" -isystem "$work/include" -isystem "$compat" -include "$compat/toolchain_compat.h" \
  -Wno-deprecated-experimental-coroutine \
  "$root/tests/level_tools/GeneratorProposals.cpp" "$root"/game/puzzles/*.cpp \
  "$root/game/board/Geometry.cpp" -o "$work/proposals.js"
base="$root/content/scenes/Level02.json"
"$native" "$base" >"$work/native.txt"
node "$work/proposals.js" "$base" >"$work/web.txt"
if ! cmp -s "$work/native.txt" "$work/web.txt"; then
  diff "$work/native.txt" "$work/web.txt" | head -20
  echo "generator web compare: the browser's build lays out other boards"
  exit 1
fi
echo "generator web compare: $(wc -l <"$work/native.txt") lines alike"
