// The in-game prover against the tools': the board a level entry describes answers the solver
// as the loaded scene does (every shipped level, a table of placements), the boards BoardProver
// keeps pass every rule of the content prover (touch replay, framing at every tested screen),
// and what it refuses, it refuses for the reason it gives.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/board/Geometry.h"
#include "game/puzzles/BoardProver.h"
#include "game/puzzles/EntryBoard.h"
#include "game/puzzles/Solver.h"
#include "tests/support/ContentRoot.h"
#include "tools/level_tools/GeneratorProof.h"
#include "tools/level_tools/LiveLevel.h"
#include "tools/level_tools/Replay.h"

namespace {

using Tintwell::Puzzles::BoardProver;
using Tintwell::Puzzles::EntryBoard;
using Tintwell::Puzzles::LevelEntry;

const std::string Content = testsupport::ShippedContent().string();

nlohmann::json ReadJson(const std::string& rel) {
    std::ifstream in(Content + "/" + rel);
    return nlohmann::json::parse(in);
}

// "assets/colors/Red.json" -> "Red".
std::string PaintOf(const std::string& path) {
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    return path.substr(slash + 1, dot - slash - 1);
}

// The entry a shipped scene was made from, read back from the scene file itself (the birds in
// the order the loaded level numbers them, matched by place), so the model and the loaded level
// start from one file by two roads.
LevelEntry EntryOfScene(const nlohmann::json& scene, const tools::LiveLevel& level) {
    LevelEntry e;
    std::vector<Tintwell::Puzzles::EntryBird> birds;
    for (const auto& o : scene["objects"]) {
        Tintwell::Puzzles::EntryBird bird;
        bool isBird = false;
        for (const auto& c : o.value("components", nlohmann::json::array())) {
            const std::string type = c.value("type", "");
            if (type == "Bird") {
                isBird = true;
                bird.radius = c.value("radius", 0.5);
            } else if (type == "CustomColorPicker") {
                for (const auto& p : c["colors"])
                    bird.recipe.push_back(PaintOf(p.get<std::string>()));
            } else if (type == "GameController") {
                e.threshold = c.value("hardMatchThreshold", 1);
                for (const auto& s : c["shapes"])
                    e.shapes.push_back(
                        {s["shapeType"].get<std::string>(), s["Position"][0].get<double>(),
                         s["Position"][2].get<double>(), s["Size"][0].get<double>(),
                         s["Size"][1].get<double>(), PaintOf(s["ColorData"].get<std::string>())});
            }
        }
        if (!isBird) continue;
        bird.x = o["transform"]["position"][0].get<double>();
        bird.z = o["transform"]["position"][2].get<double>();
        birds.push_back(bird);
    }
    for (int b = 0; b < level.BirdCount(); ++b)
        for (const auto& bird : birds)
            if (static_cast<float>(bird.x) == level.BirdAt(b).x &&
                static_cast<float>(bird.z) == level.BirdAt(b).y)
                e.birds.push_back(bird);
    return e;
}

std::string Where(int shape, engine::Vector2 p) {
    return "shape " + std::to_string(shape) + " at (" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + ")";
}

// For every shipped level: each shape on and around each bird covers and touches the same
// rings; the shapes gathered on the birds, and the solver's win drop by drop, meet the same
// birds; and the solver, asked of both, finds the same win.
TEST(EntryBoard, AnswersAsTheLoadedSceneDoesOnEveryShippedLevel) {
    const auto build = ReadJson("build.json");
    int levels = 0;
    for (const auto& path : build["scenes"]) {
        const std::string scene = path;
        if (scene.find("Level") == std::string::npos) continue;
        SCOPED_TRACE(scene);
        tools::LiveLevel live;
        std::string error;
        ASSERT_TRUE(live.Open(Content, scene, tools::ScriptWidth, tools::ScriptHeight, &error))
            << error;
        EntryBoard model(EntryOfScene(ReadJson(scene), live));
        ASSERT_EQ(model.BirdCount(), live.BirdCount());
        ASSERT_EQ(model.ShapeCount(), live.ShapeCount());
        ++levels;
        const unsigned all = (1u << live.BirdCount()) - 1u;
        for (int i = 0; i < live.ShapeCount(); ++i) {
            ASSERT_EQ(model.Wants(i), live.Wants(i)) << "shape " << i;
            for (int b = 0; b < live.BirdCount(); ++b)
                for (engine::Vector2 off : {engine::Vector2{0, 0},
                                            {0.35f, 0},
                                            {0, -0.45f},
                                            {0.6f, 0.2f},
                                            {-0.25f, 0.3f},
                                            {-0.9f, -0.7f}}) {
                    const engine::Vector2 p = live.BirdAt(b) + off;
                    EXPECT_EQ(model.Covers(i, p), live.Covers(i, p)) << Where(i, p);
                    EXPECT_EQ(model.Touches(i, p), live.Touches(i, p)) << Where(i, p);
                }
        }
        // Shape i on bird (i + k) mod birds, for a few k: crowds of shapes on rings.
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < live.ShapeCount(); ++i) {
                const engine::Vector2 p = live.BirdAt((i + k) % live.BirdCount());
                live.Place(i, p);
                model.Place(i, p);
            }
            EXPECT_EQ(model.MetBirds(all), live.MetBirds(all)) << "crowd " << k;
        }
        for (int i = 0; i < live.ShapeCount(); ++i) {
            live.Place(i, live.StartOf(i));
            model.Place(i, model.StartOf(i));
        }
        const auto fromLive = tools::Solve(live);
        const auto fromModel = tools::Solve(model);
        ASSERT_EQ(fromModel.solved, fromLive.solved) << fromModel.why << " / " << fromLive.why;
        ASSERT_EQ(fromModel.moves.size(), fromLive.moves.size());
        EXPECT_EQ(fromModel.difficulty, fromLive.difficulty);
        EXPECT_EQ(fromModel.minTolerance, fromLive.minTolerance);
        for (size_t m = 0; m < fromLive.moves.size(); ++m) {
            const auto& a = fromLive.moves[m];
            const auto& b = fromModel.moves[m];
            EXPECT_EQ(b.shape, a.shape) << "move " << m;
            EXPECT_TRUE(b.to.x == a.to.x && b.to.y == a.to.y) << "move " << m;
            live.Place(a.shape, a.to);
            model.Place(a.shape, a.to);
            EXPECT_EQ(model.MetBirds(all), live.MetBirds(all)) << "after move " << m;
        }
    }
    EXPECT_GE(levels, testsupport::FirstPuzzle + 1);
}

// EntryBoard passes over the rings a shape cannot reach; swept around a bird, each kind (a small
// triangle too, whose containment test reaches furthest past its outline) covers and touches
// exactly what the containment test says of the whole ring.
TEST(EntryBoard, PassesOverOnlyTheRingsAShapeCannotHold) {
    LevelEntry e;
    e.birds = {{0.0, 0.0, {"Red"}}};
    e.shapes = {{"Circle", 0, 0, 0.6, 0.6, "Red"},
                {"Rectangle", 0, 0, 1.45, 0.6, "Red"},
                {"Triangle", 0, 0, 2.0, 2.0, "Red"},
                {"Triangle", 0, 0, 0.3, 0.3, "Red"}};
    const EntryBoard board(e);
    const auto& ring = board.Ring(0);
    int held = 0;
    for (int i = 0; i < board.ShapeCount(); ++i)
        for (int x = -60; x <= 60; ++x)
            for (int z = -60; z <= 60; ++z) {
                const engine::Vector2 p{static_cast<float>(x) * 0.05f,
                                        static_cast<float>(z) * 0.05f};
                const auto kind = board.KindOf(i);
                const bool touches =
                    Tintwell::Core::Geometry::CoversAnyPoint(ring, kind, p, board.SizeOf(i));
                const bool covers = Tintwell::Core::Geometry::CalculateDistanceCheck(
                    ring, kind, p, board.SizeOf(i));
                ASSERT_EQ(board.Touches(i, p) != 0, touches) << Where(i, p);
                ASSERT_EQ(board.Covers(i, p) != 0, covers) << Where(i, p);
                held += touches;
            }
    EXPECT_GT(held, 0);
}

struct Target {
    uint64_t seed;
    double difficulty;
};

class KeptBoard : public ::testing::TestWithParam<Target> {};

// What the game keeps, the tools keep too: the board BoardProver accepts passes the content
// prover with every rule, and both find the same win with the same figure.
TEST_P(KeptBoard, PassesEveryRuleOfTheContentProver) {
    const Target t = GetParam();
    BoardProver inGame(ReadJson("scenes/Level02.json"));
    const auto g = Tintwell::Puzzles::Generate(t.seed, t.difficulty, inGame);
    ASSERT_TRUE(g.ok) << g.why;
    LevelEntry entry = g.entry;
    entry.solution.clear();
    tools::ContentProver tools(Content);
    const double band = Tintwell::Puzzles::GenerateOptions{}.band;
    const auto proof = tools.Prove(entry, t.difficulty - band, t.difficulty + band);
    ASSERT_TRUE(proof.accepted) << proof.why << "\n" << Tintwell::Puzzles::EntryText(g.entry);
    EXPECT_EQ(proof.difficulty, g.proof.difficulty);
    EXPECT_EQ(proof.minTolerance, g.proof.minTolerance);
    entry.solution = proof.solution;
    EXPECT_EQ(Tintwell::Puzzles::EntryText(entry), Tintwell::Puzzles::EntryText(g.entry));
}

INSTANTIATE_TEST_SUITE_P(SeedsAndDifficulties, KeptBoard,
                         ::testing::Values(Target{1, 1}, Target{11, 1}, Target{2, 3}, Target{3, 4},
                                           Target{13, 4}, Target{4, 6}, Target{14, 6}, Target{5, 8},
                                           Target{6, 10}, Target{8, 12}),
                         [](const auto& info) {
                             return "seed" + std::to_string(info.param.seed) + "_difficulty" +
                                    std::to_string(static_cast<int>(info.param.difficulty));
                         });

// A board of two birds the prover keeps as it is; each case breaks one rule of it.
LevelEntry Plain() {
    LevelEntry e;
    e.threshold = 1;
    e.birds = {{-1.2, 2.0, {"Red"}}, {1.2, 2.0, {"Blue", "White"}}};
    e.shapes = {{"Circle", -1.5, -2.0, 0.6, 0.6, "Red"},
                {"Circle", 0.0, -2.0, 0.6, 0.6, "Blue"},
                {"Rectangle", 1.5, -2.0, 0.65, 0.6, "White"}};
    return e;
}

TEST(BoardProver, RefusesABoardForTheRuleItBreaks) {
    BoardProver prover(ReadJson("scenes/Level02.json"));
    const auto kept = prover.Prove(Plain(), 0, 14);
    ASSERT_TRUE(kept.accepted) << kept.why;
    EXPECT_EQ(kept.solution.size(), 3u);
    EXPECT_GE(kept.minTolerance, Tintwell::Puzzles::GeneratedMinTolerance);

    struct Case {
        const char* what;
        void (*breakIt)(LevelEntry&);
        const char* why;
    };
    const Case cases[] = {
        {"a paint off the palette", [](LevelEntry& e) { e.shapes[0].color = "Green"; },
         "unknown paint"},
        {"a shape off the board", [](LevelEntry& e) { e.shapes[0].x = 2.8; }, "off the board"},
        {"a bird off the board", [](LevelEntry& e) { e.birds[1].z = 4.0; }, "off the board"},
        {"two birds alike", [](LevelEntry& e) { e.birds[1].recipe = {"Red"}; }, "too close"},
        {"a mix that reads as a plain paint on the board",
         [](LevelEntry& e) {
             e.birds[1].recipe = {"Red", "Blue"};  // blue, to green-blind eyes
         },
         "plain paint"},
        {"a bird met at the start",
         [](LevelEntry& e) {
             e.shapes[0].x = -1.2;
             e.shapes[0].z = 2.0;
         },
         "before the first move"},
        {"no shape of a recipe's paint", [](LevelEntry& e) { e.shapes[2].color = "Black"; },
         "no win"},
        {"a band it misses", [](LevelEntry& e) { e.threshold = 1; }, "outside"},
        // A black rectangle no bird wants, of the white one's size, lying on it and listed
        // before it: a press there meets both at one height and picks the earlier, so the white
        // one, which a bird needs, can never be picked.
        {"a shape no finger can pick",
         [](LevelEntry& e) {
             e.shapes.insert(e.shapes.begin() + 2, {"Rectangle", 1.5, -2.0, 0.65, 0.6, "Black"});
         },
         "no press"},
    };
    for (const Case& c : cases) {
        LevelEntry e = Plain();
        c.breakIt(e);
        const bool band = std::string(c.why) == "outside";
        const auto p = prover.Prove(e, band ? 5 : 0, 14);
        EXPECT_FALSE(p.accepted) << c.what;
        EXPECT_FALSE(p.fatal) << c.what;
        EXPECT_NE(p.why.find(c.why), std::string::npos) << c.what << ": " << p.why;
    }
    // Listed after the white one, the same black rectangle is never picked before it.
    LevelEntry after = Plain();
    after.shapes.push_back({"Rectangle", 1.5, -2.0, 0.65, 0.6, "Black"});
    const auto p = prover.Prove(after, 0, 14);
    EXPECT_TRUE(p.accepted) << p.why;
}

TEST(BoardProver, ABaseSceneWithoutABoardFrameFailsEveryLayout) {
    nlohmann::json base = ReadJson("scenes/Level02.json");
    for (auto& o : base["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "BoardFramer") o.erase("components");
    BoardProver prover(base);
    const auto p = prover.Prove(Plain(), 0, 14);
    EXPECT_FALSE(p.accepted);
    EXPECT_TRUE(p.fatal);
    EXPECT_NE(p.why.find("BoardFramer"), std::string::npos) << p.why;
}

}  // namespace
