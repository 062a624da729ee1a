// A level as the level maker's levels.json describes it (birds with recipes, shapes, threshold,
// payout, solution drags), and the scene the game loads for it, made from a shipped puzzle's
// scene with the entry's birds, shapes and threshold in place of its own. Plain data and JSON:
// no file is read or written here, so the generator that fills entries runs anywhere.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tintwell::Puzzles {

struct EntryBird {
    double x = 0, z = 0;              // board point
    std::vector<std::string> recipe;  // palette names
    double radius = 0.4;
};

struct EntryShape {
    std::string kind;  // "Circle", "Rectangle", "Triangle"
    double x = 0, z = 0;
    double sizeX = 0,
           sizeZ =
               0;  // as levels.json: circle [r, r], rectangle half extents, triangle [side, side]
    std::string color;
};

struct EntryMove {
    int shape = 0;
    double x = 0, z = 0;  // where the shape's centre is dropped
};

struct LevelEntry {
    std::string name;  // the designer's label
    int threshold = 1;
    int money = 10;
    std::vector<EntryBird> birds;
    std::vector<EntryShape> shapes;
    std::vector<EntryMove> solution;
};

// The levels.json entry, keys in the order the maker's documentation lists them.
nlohmann::ordered_json EntryJson(const LevelEntry& entry);
// One entry as text: one bird, shape or move per line, as levels.json is easiest to diff.
std::string EntryText(const LevelEntry& entry);

// `base`: a shipped puzzle scene (its camera, board, HUD and win panel). Its birds with
// everything hanging from them are replaced by copies of its first bird, one per entry bird;
// the board controller takes the entry's shapes, threshold and payout; the reset button points
// at `layoutPath`. `countHintKey`: the object of the bird's look template that prints the
// recipe's length, overridden on each copy (empty: left as the template has it). False with
// `error` when the base has no bird or no board controller.
bool SceneFromEntry(const nlohmann::json& base, const LevelEntry& entry,
                    const std::string& layoutPath, const std::string& countHintKey,
                    nlohmann::json* scene, std::string* error);
// The reset button's layout: every shape back at its start, measured from the board origin.
nlohmann::json ResetLayout(const LevelEntry& entry);

}  // namespace Tintwell::Puzzles
