// The generator's prover on this machine: each layout becomes a scene in a scratch content tree
// (the shipped content linked in; its own build list of the boot scene and the generated level,
// its own layouts and solutions), is won by the solver through the touch path and passes every
// rule of the content checker. Used by tintwell-generate, the generator's tests and its
// benchmark, and to hold the in-game prover (BoardProver) to what it keeps.
#pragma once

#include <filesystem>
#include <string>

#include "game/puzzles/BoardProver.h"
#include "game/puzzles/Generator.h"

namespace tools {

using Tintwell::Puzzles::LevelEntry;
using Tintwell::Puzzles::Proof;
using Tintwell::Puzzles::Prover;
// The slack a kept board's drops need: the in-game prover's, so that both keep alike.
using Tintwell::Puzzles::GeneratedMinTolerance;

class ContentProver : public Prover {
public:
    // `contentRoot`: the shipped content; `baseScene`: the puzzle whose layout (camera, board,
    // HUD) every generated level shares. Throws std::runtime_error when either cannot be read.
    explicit ContentProver(const std::string& contentRoot,
                           const std::string& baseScene = "scenes/Level02.json");

    // After the solver's win: every checker rule again, framing at every tested screen and the
    // checker's own solve included (most of a proof's time). Off, a board is kept on the
    // quick rules, the solver's win by touch and its tolerance: what the benchmark compares.
    bool everyRule = true;
    ~ContentProver() override;
    ContentProver(const ContentProver&) = delete;
    ContentProver& operator=(const ContentProver&) = delete;

    Proof Prove(const LevelEntry& entry, double lo, double hi) override;

    // Writes the entry's scene and reset layout into the scratch content; false with `error`.
    bool Write(const LevelEntry& entry, std::string* error);
    // The scratch content tree and the scene and solution paths in it, content-relative.
    const std::filesystem::path& Root() const { return _root; }
    static constexpr const char* ScenePath = "scenes/GeneratedLevel.json";
    static constexpr const char* SolutionPath = "solutions/GeneratedLevel.json";
    static constexpr const char* LayoutPath = "assets/layouts/GeneratedLevel.json";

private:
    std::filesystem::path _root;
    nlohmann::json _base;
    std::string _countHintKey;
};

}  // namespace tools
