#!/usr/bin/env bash
# The generator's layouts are the same bytes in the browser's build as in the native one: the
# proposals program built with Emscripten and run by Node.js against the native build's output.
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
# One file (the program inlined) for Node.js, whatever its fetch makes of file paths.
emcc -std=c++20 -O2 -sSINGLE_FILE=1 -sENVIRONMENT=node -I"$root" -isystem "$work/include" \
  "$root/tests/level_tools/GeneratorProposals.cpp" "$root/game/puzzles/Generator.cpp" \
  "$root/game/puzzles/LevelEntry.cpp" -o "$work/proposals.js"
"$native" >"$work/native.txt"
node "$work/proposals.js" >"$work/web.txt"
if ! cmp -s "$work/native.txt" "$work/web.txt"; then
  diff "$work/native.txt" "$work/web.txt" | head -20
  echo "generator web compare: the browser's build lays out other boards"
  exit 1
fi
echo "generator web compare: $(wc -l <"$work/native.txt") lines alike"
