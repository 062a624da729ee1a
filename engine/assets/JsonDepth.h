// A nesting limit for the JSON files the engine reads (scenes, assets, input scripts). Parsing
// itself copes with any depth, but copying or walking a value recurses once per level, so a
// file nested thousands deep would overflow the stack. Loaders call JsonNestingLine on the raw
// text before parsing and refuse the file with a one-line error naming the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Far deeper than any scene, asset or script needs (they nest about eight levels).
inline constexpr int MaxJsonDepth = 128;

// The 1-based line on which `text` first opens more than `maxDepth` arrays and objects, or 0
// when it never does. Brackets inside strings do not count. Walks the text once, no allocation.
inline size_t JsonNestingLine(std::string_view text, int maxDepth = MaxJsonDepth) {
    int depth = 0;
    size_t line = 1;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return line;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return 0;
}

// The message for a file that nests too deep: "nested deeper than 128 levels at line N".
inline std::string JsonNestingMessage(size_t line) {
    return "nested deeper than " + std::to_string(MaxJsonDepth) + " levels at line " +
           std::to_string(line);
}

}  // namespace engine
