// The level generator: the same seed makes the same board, its baked colour table is what the
// checker's colour rules say of the palette, and every board it keeps over a table of seeds and
// difficulties passes the checker and is won by its own solution played through the executable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "game/board/ColorData.h"
#include "game/targets/CustomColorPicker.h"
#include "tests/platform/RunApp.h"
#include "tests/support/ContentRoot.h"
#include "tools/level_tools/Checker.h"
#include "tools/level_tools/ColourDifference.h"
#include "tools/level_tools/GeneratorProof.h"
#include "tools/level_tools/Replay.h"

namespace {

const std::string Content = testsupport::ShippedContent().string();

// The closest two colours come under any of the three visions.
double Closest(const engine::Color& a, const engine::Color& b) {
    double worst = 1e9;
    for (const tools::Vision v : tools::Visions)
        worst = std::min(worst, tools::DeltaE2000(tools::ToLab(tools::Simulate(a, v)),
                                                  tools::ToLab(tools::Simulate(b, v))));
    return worst;
}

TEST(Generator, ItsColourTableIsWhatTheCheckersColourRulesSayOfThePalette) {
    tools::LiveLevel level;
    std::string error;
    ASSERT_TRUE(
        level.Open(Content, "scenes/Level02.json", tools::ScriptWidth, tools::ScriptHeight, &error))
        << error;
    const engine::Color lift = level.board->GetAdditiveBrightness();
    std::vector<Tintwell::Core::ColorData*> paints;
    for (const char* p : Tintwell::Puzzles::Palette)
        paints.push_back(engine::AssetDatabase::Load<Tintwell::Core::ColorData>(
            std::string("assets/colors/") + p + ".json"));
    auto mix = [&](unsigned m) {
        std::vector<Tintwell::Core::ColorData*> r;
        for (size_t p = 0; p < paints.size(); ++p)
            if (m >> p & 1u) r.push_back(paints[p]);
        return Tintwell::Core::CustomColorPicker::MixRecipe(r, lift);
    };
    const double apart = tools::BirdDeltaE + Tintwell::Puzzles::BakedDeltaEMargin;
    std::array<uint32_t, 32> readable{};
    std::array<uint8_t, 32> plain{};
    for (unsigned m = 1; m < 32; ++m) {
        for (unsigned n = 1; n < 32; ++n)
            if (n != m && Closest(mix(m), mix(n)) >= apart) readable[m] |= 1u << n;
        for (unsigned p = 0; p < paints.size(); ++p)
            if (m != 1u << p && Closest(mix(m), mix(1u << p)) < apart) plain[m] |= 1u << p;
    }
    std::string table = "ReadableApart:";
    for (uint32_t r : readable)
        table += " 0x" + [&] {
            char b[16];
            std::snprintf(b, sizeof b, "%08X", r);
            return std::string(b);
        }() + ",";
    table += "\nLooksLikePlain:";
    for (uint8_t p : plain) table += " " + std::to_string(p) + ",";
    EXPECT_EQ(readable, Tintwell::Puzzles::ReadableApart()) << "re-bake Generator.cpp's tables:\n" << table;
    EXPECT_EQ(plain, Tintwell::Puzzles::LooksLikePlain()) << "re-bake Generator.cpp's tables:\n" << table;
}

TEST(Generator, ItsNumbersAreSplitmix64s) {
    // The reference stream of splitmix64 from state 0: a platform or a compiler that computes
    // another sequence would lay out other boards.
    Tintwell::Puzzles::Rng rng(0);
    EXPECT_EQ(rng.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(rng.Next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(rng.Next(), 0x06C45D188009454Full);
    // Ranges include both ends and stay inside them, also for a span of one.
    Tintwell::Puzzles::Rng r(7);
    bool low = false, high = false;
    for (int i = 0; i < 200; ++i) {
        const int v = r.Range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        low |= v == -2;
        high |= v == 2;
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(r.Range(5, 5), 5);
}

TEST(Generator, LayoutsDependOnEverySeedDifficultyAndAttempt) {
    // Seed 1's first layout once came out as seed 0's second: the inputs were mixed by xor.
    const std::string base = Tintwell::Puzzles::EntryText(Tintwell::Puzzles::Propose(1, 6, 0));
    EXPECT_EQ(base, Tintwell::Puzzles::EntryText(Tintwell::Puzzles::Propose(1, 6, 0)));
    EXPECT_NE(base, Tintwell::Puzzles::EntryText(Tintwell::Puzzles::Propose(0, 6, 1)));
    EXPECT_NE(base, Tintwell::Puzzles::EntryText(Tintwell::Puzzles::Propose(2, 6, 0)));
    EXPECT_NE(base, Tintwell::Puzzles::EntryText(Tintwell::Puzzles::Propose(1, 6, 1)));
    // Out-of-range targets are clamped, never converted as they are.
    for (double d : {-5.0, 1e300, std::nan("")})
        EXPECT_FALSE(Tintwell::Puzzles::Propose(3, d, 0).birds.empty()) << d;
}

TEST(Generator, ABaseSceneWithoutABirdOrABoardIsRefused) {
    Tintwell::Puzzles::LevelEntry e = Tintwell::Puzzles::Propose(1, 4, 0);
    nlohmann::json scene;
    std::string error;
    const nlohmann::json noBird = {
        {"objects", {{{"id", 1}, {"components", {{{"type", "GameController"}}}}}}}};
    EXPECT_FALSE(Tintwell::Puzzles::SceneFromEntry(noBird, e, "l.json", "", &scene, &error));
    EXPECT_NE(error.find("no bird"), std::string::npos) << error;
    const nlohmann::json noBoard = {
        {"objects", {{{"id", 1}, {"components", {{{"type", "Bird"}}}}}}}};
    EXPECT_FALSE(Tintwell::Puzzles::SceneFromEntry(noBoard, e, "l.json", "", &scene, &error));
    EXPECT_NE(error.find("GameController"), std::string::npos) << error;
}

struct Target {
    uint64_t seed;
    double difficulty;
};

class GeneratedBoard : public ::testing::TestWithParam<Target> {};

// The board kept for a seed and a difficulty: its figure within the band, every checker rule
// met by the entry as written, its solution played by touch and then through the executable
// players run, and the same entry, byte for byte, from a second run on a fresh scratch tree.
TEST_P(GeneratedBoard, PassesTheCheckerAndIsWonThroughTheGameByItsOwnSolution) {
    const Target t = GetParam();
    std::string text;
    {
        tools::ContentProver first(Content);
        const Tintwell::Puzzles::Generated g = Tintwell::Puzzles::Generate(t.seed, t.difficulty, first);
        ASSERT_TRUE(g.ok) << g.why;
        text = Tintwell::Puzzles::EntryText(g.entry);
    }
    tools::ContentProver prover(Content);
    const Tintwell::Puzzles::Generated g = Tintwell::Puzzles::Generate(t.seed, t.difficulty, prover);
    ASSERT_TRUE(g.ok) << g.why;
    EXPECT_EQ(Tintwell::Puzzles::EntryText(g.entry), text);
    EXPECT_NEAR(g.proof.difficulty, t.difficulty, Tintwell::Puzzles::GenerateOptions{}.band);
    ASSERT_FALSE(g.entry.solution.empty());

    // The entry alone (what a designer keeps) makes the level again; its moves, as an author's
    // plan, are played through the touch path and give the solution script.
    std::string error;
    ASSERT_TRUE(prover.Write(g.entry, &error)) << error;
    const std::string root = prover.Root().string();
    tools::Solution plan;
    plan.solved = true;
    for (const auto& m : g.entry.solution) {
        tools::SolvedMove move;
        move.shape = m.shape;
        move.to = {static_cast<float>(m.x), static_cast<float>(m.z)};
        plan.moves.push_back(move);
    }
    nlohmann::ordered_json script;
    ASSERT_TRUE(
        tools::ReplayToScript(root, tools::ContentProver::ScenePath, plan, &script, &error, true))
        << error;
    std::ofstream(prover.Root() / tools::ContentProver::SolutionPath) << tools::ScriptText(script);
    for (const auto& p : tools::CheckLevel(root, tools::ContentProver::ScenePath))
        ADD_FAILURE() << tools::Describe(p);

    const auto data = prover.Root() / "data";
    std::filesystem::create_directories(data);
    const auto r = apptest::RunTintwell(
        {"--null-renderer", "--content", root, "--level", "0", "--data-dir", data.string(),
         "--input-script", (prover.Root() / tools::ContentProver::SolutionPath).string(),
         "--frames", "20000"});
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream log(data / "analytics.jsonl");
    int completed = 0;
    for (std::string line; std::getline(log, line);)
        completed += nlohmann::json::parse(line)["event"] == "level_completed";
    EXPECT_EQ(completed, 1) << "\n" << text;
}

// Across the shipped curve (0 to 13).
INSTANTIATE_TEST_SUITE_P(SeedsAndDifficulties, GeneratedBoard,
                         ::testing::Values(Target{1, 0.5}, Target{2, 2}, Target{3, 4}, Target{4, 6},
                                           Target{6, 10}, Target{8, 12}),
                         [](const auto& info) {
                             return "seed" + std::to_string(info.param.seed) + "_difficulty" +
                                    std::to_string(static_cast<int>(info.param.difficulty * 10));
                         });

}  // namespace
