// The solver on small levels with known answers and the checker on broken levels. Each level
// is a shipped scene (its camera, board, HUD and win panel) with the birds, shapes and
// threshold of the case, written into a temp content root beside the real assets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "game/puzzles/Solver.h"
#include "tests/support/ContentRoot.h"
#include "tools/level_tools/Checker.h"
#include "tools/level_tools/ColourDifference.h"
#include "tools/level_tools/Placement.h"
#include "tools/level_tools/Replay.h"

using nlohmann::json;

namespace {

// The tests link to this folder instead of copying it, so a write through one of those links would
// change the real assets.
const std::filesystem::path Content = testsupport::ShippedContent();

// A bird's place on the board plane and its recipe. Recipe entries are colour file names without
// folder or extension: "Red" becomes assets/colors/Red.json.
struct BirdSpec {
    float x, z;
    std::vector<std::string> recipe;
};
// A draggable shape: its kind as the scene file spells it, its centre, its size along x and z, and
// a colour named as in BirdSpec.
struct ShapeSpec {
    const char* kind;
    float x, z, sx, sz;
    const char* colour;
};

class LevelTools : public ::testing::Test {
public:
    void SetUp() override {
        // The shipped content but for its scenes: each case writes the scene it plays.
        root = content.Create("tw_tools");
        // A real folder, so saved levels land in the temp root. Solutions are not linked either; a
        // case that needs one creates that folder itself.
        std::filesystem::create_directories(root / "scenes");
        for (const auto& e : std::filesystem::directory_iterator(Content))
            if (e.path().filename() != "scenes" && e.path().filename() != "solutions")
                std::filesystem::create_directory_symlink(e.path(), root / e.path().filename());
        // The first puzzle's scene for the layout every level shares; the cases set its birds and
        // shapes themselves, so they do not change when the puzzles are reordered.
        std::ifstream in(Content / "scenes/Level01.json");
        scene = json::parse(in);
    }
    // Solving and checking run the engine in this process, so its statics are cleared for the next
    // test.
    void TearDown() override { engine::Statics::ResetAll(); }

    json& Component(const std::string& type) {
        for (auto& o : scene["objects"])
            if (o.contains("components"))  // a placed template has none of its own
                for (auto& c : o["components"])
                    if (c["type"] == type) return c;
        throw std::runtime_error("no " + type);
    }
    // The fields a component of the placed HUD template takes in this level, found by its type
    // in the template file.
    json& Override(const std::string& type) {
        for (auto& placed : scene["objects"]) {
            if (!placed.contains("template")) continue;
            std::ifstream in(Content / placed["template"].get<std::string>());
            const json hud = json::parse(in);
            for (const auto& o : hud["objects"])
                for (const auto& c : o.value("components", json::array()))
                    if (c["type"] == type)
                        return placed["overrides"][std::to_string(o["id"].get<int>())][type];
        }
        throw std::runtime_error("no " + type + " in a placed template");
    }
    json& Object(const std::string& name) {
        for (auto& o : scene["objects"])
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("no " + name);
    }
    json& BirdOf(const std::string& name) {
        for (auto& c : Object(name)["components"])
            if (c["type"] == "Bird") return c;
        throw std::runtime_error("no bird " + name);
    }
    // Replaces the level's birds (with their rings' looks) and shapes. The reset layout
    // follows the shapes unless the case says otherwise.
    void Level(int threshold, const std::vector<BirdSpec>& birds,
               const std::vector<ShapeSpec>& shapes) {
        json kept = json::array();
        std::vector<int> gone;
        for (const auto& o : scene["objects"]) {
            // What hangs from a bird, by id or by a path into a template placed under it
            // ("85/2"), goes with it.
            bool bird = false;
            for (const auto& c : o.value("components", json::array())) bird |= c["type"] == "Bird";
            const json parent = o.value("parent", json());
            const int of = parent.is_number_integer() ? parent.get<int>()
                           : parent.is_string()       ? std::stoi(parent.get<std::string>())
                                                      : -1;
            const bool child = std::find(gone.begin(), gone.end(), of) != gone.end();
            if (bird || child)
                gone.push_back(o["id"].get<int>());
            else
                kept.push_back(o);
        }
        int id = 5000;
        for (size_t i = 0; i < birds.size(); ++i, ++id) {
            json colours = json::array();
            for (const auto& c : birds[i].recipe) colours.push_back("assets/colors/" + c + ".json");
            kept.push_back(
                {{"id", id},
                 {"name", "Bird " + std::to_string(i + 1)},
                 {"layer", "Bird"},
                 {"transform", {{"position", {birds[i].x, 0.05, birds[i].z}}}},
                 {"components",
                  {{{"type", "MeshFilter"}, {"mesh", "assets/meshes/BoardQuad.json"}},
                   {{"type", "MeshRenderer"}, {"material", "assets/materials/BirdBody.json"}},
                   {{"type", "CustomColorPicker"},
                    {"rend", {{"id", id}, {"component", "MeshRenderer"}}},
                    {"colors", colours}},
                   {{"type", "Bird"}, {"radius", 0.4}, {"BirdCountInLevel", i}}}}});
        }
        scene["objects"] = kept;
        json list = json::array(), layout = json::array();
        for (const auto& s : shapes) {
            list.push_back({{"Position", {s.x, 0, s.z, 0}},
                            {"Size", {s.sx, s.sz}},
                            {"ColorData", std::string("assets/colors/") + s.colour + ".json"},
                            {"shapeType", s.kind}});
            layout.push_back({s.x, 0, s.z});
        }
        Component("GameController")["shapes"] = list;
        Component("GameController")["hardMatchThreshold"] = threshold;
        Layout(layout);
    }
    void Layout(const json& positions) {
        std::filesystem::create_directories(root / "test_layouts");
        std::ofstream(root / "test_layouts/Test.json") << json{
            {"type", "ResetPositionData"},
            {"positions", positions},
            {"origin", {0, 0, 0}}}.dump();
        Override("ShapeReSetter")["resetPositionData"] = "test_layouts/Test.json";
    }
    // Gives shape `shape` a colour asset of the case's own.
    void Paint(int shape, const std::string& asset) {
        std::filesystem::create_directories(root / "test_colors");
        std::ofstream(root / "test_colors/Paint.json") << asset;
        Component("GameController")["shapes"][static_cast<size_t>(shape)]["ColorData"] =
            "test_colors/Paint.json";
    }
    std::string Save() {
        std::ofstream(root / "scenes/LevelTest.json") << scene.dump();
        return "scenes/LevelTest.json";
    }
    // A solution script of the moves (shape, board point): each drag presses the shape's
    // centre where it lies, or `press` off it, and lets the centre land on the point.
    struct Move {
        int shape;
        float x, z;
        std::pair<float, float> press{0, 0};
    };
    void Script(const std::vector<Move>& moves) {
        std::vector<std::pair<float, float>> at;
        for (const auto& s : Component("GameController")["shapes"])
            at.push_back({s["Position"][0].get<float>(), s["Position"][2].get<float>()});
        json steps = json::array();
        int frame = 30;
        for (const Move& m : moves) {
            auto& from = at[static_cast<size_t>(m.shape)];
            const float px = m.press.first, pz = m.press.second;
            steps.push_back({{"frame", frame},
                             {"space", "board"},
                             {"drag",
                              {{"from", {from.first + px, from.second + pz}},
                               {"to", {m.x + px, m.z + pz}},
                               {"frames", 12}}}});
            from = {m.x, m.z};
            frame += 22;
        }
        steps.push_back({{"frame", frame + 150}, {"quit", 0}});
        std::filesystem::create_directories(root / "solutions");
        std::ofstream(root / "solutions/LevelTest.json")
            << json{{"space", "board"}, {"steps", steps}}.dump();
    }
    tools::Solution SolveIt() {
        const std::string path = Save();
        tools::LiveLevel level;
        std::string error;
        EXPECT_TRUE(
            level.Open(root.string(), path, tools::ScriptWidth, tools::ScriptHeight, &error))
            << error;
        if (!level.controller) return {};
        return tools::Solve(level);
    }
    std::vector<std::string> Check(const tools::CheckOptions& options) {
        std::vector<std::string> out;
        for (const auto& p : tools::CheckLevel(root.string(), Save(), options))
            out.push_back(tools::Describe(p));
        return out;
    }

    testsupport::ContentRoot content;
    std::filesystem::path root;
    // The working copy of the level; the tools see it only through Save.
    json scene;
};

// ---- the solver ------------------------------------------------------------------------------

TEST_F(LevelTools, AWideShapeThatMeetsTwoBirdsAtOnceIsTheOnlyWinUnderAThresholdOfTwo) {
    // One yellow bar, two yellow birds side by side: met one at a time they never reach the
    // threshold; the bar laid over both meets them together.
    Level(2, {{-0.8f, 1.5f, {"Yellow"}}, {0.8f, 1.5f, {"Yellow"}}},
          {{"Rectangle", 0.0f, -1.5f, 1.6f, 0.6f, "Yellow"}});
    // The birds' centres are 1.6 apart and the bar is 1.6 wide, so centred at x = 0 it runs from
    // -0.8 to 0.8, from one centre to the other.
    const tools::Solution s = SolveIt();
    ASSERT_TRUE(s.solved) << s.why;
    ASSERT_EQ(s.moves.size(), 1u);
    // solved is a bit mask of birds, so two set bits mean this single move met both.
    EXPECT_EQ(std::popcount(s.moves[0].solved), 2);
    EXPECT_GT(s.moves[0].tolerance, 0.0f);
    EXPECT_EQ(s.reused, 0);

    // The plan plays through the real touch path and wins; the script holds its drag, the tap
    // on the next button and the quit.
    nlohmann::ordered_json script;
    std::string error;
    // The replay loads the file that SolveIt saved, so it has to come after it.
    ASSERT_TRUE(tools::ReplayToScript(root.string(), "scenes/LevelTest.json", s, &script, &error))
        << error;
    ASSERT_EQ(script["steps"].size(), 3u);
    EXPECT_TRUE(script["steps"][0].contains("drag"));
    EXPECT_TRUE(script["steps"][1].contains("tap"));
    EXPECT_EQ(script["steps"][2]["quit"], 0);
}

TEST_F(LevelTools, TheOnlyWinMovesOneShapeOnAfterItSolvedItsFirstBird) {
    Level(
        1, {{-1.2f, 2.0f, {"Red"}}, {1.2f, 0.5f, {"Red"}}},
        {{"Circle", 0.0f, -2.0f, 0.6f, 0.6f, "Red"}, {"Circle", 1.5f, -2.2f, 0.5f, 0.5f, "Blue"}});
    // The red birds' centres are about 2.83 apart (2.4 in x, 1.5 in z), too far for a circle of
    // size 0.6 to meet both from one place. With a threshold of one it can solve them in turn.
    const tools::Solution s = SolveIt();
    ASSERT_TRUE(s.solved) << s.why;
    ASSERT_EQ(s.moves.size(), 2u);
    EXPECT_EQ(s.moves[0].shape, 0);
    EXPECT_EQ(s.moves[1].shape, 0);
    // The flag marks the move that picks up an already used shape, and reused counts such moves:
    // two moves of shape 0 make one reuse.
    EXPECT_TRUE(s.moves[1].reuse);
    EXPECT_EQ(s.reused, 1);
    EXPECT_EQ(s.redHerrings, 1);  // the blue circle
    nlohmann::ordered_json script;
    std::string error;
    // Replaying shows that the circle can still be dragged from where its first move left it.
    EXPECT_TRUE(tools::ReplayToScript(root.string(), "scenes/LevelTest.json", s, &script, &error))
        << error;
}

TEST_F(LevelTools, AWinThatTouchCannotPlayIsSetAsideForOneItCan) {
    // Two red circles for one red bird. The first, which the search tries first, lies under a
    // smaller blue circle that covers everywhere a finger could press it, so its drag would pick
    // the blue one; the other red circle plays.
    Level(1, {{0.0f, 1.6f, {"Red"}}},
          {{"Circle", -1.0f, -2.0f, 0.75f, 0.75f, "Red"},
           {"Circle", -1.0f, -2.0f, 0.62f, 0.62f, "Blue"},
           {"Circle", 1.4f, -2.4f, 0.75f, 0.75f, "Red"}});
    const tools::Solution first = SolveIt();
    ASSERT_TRUE(first.solved) << first.why;
    ASSERT_EQ(first.moves.size(), 1u);
    ASSERT_EQ(first.moves[0].shape, 0) << "the case needs the search to find the hidden one first";
    nlohmann::ordered_json script;
    std::string error;
    // A value the replay would not report, so the check for 0 below proves that it was written.
    size_t failed = 99;
    EXPECT_FALSE(tools::ReplayToScript(root.string(), "scenes/LevelTest.json", first, &script,
                                       &error, false, &failed));
    // The message counts moves from one while failed is an index from zero, so "move 1" and 0 name
    // the same move.
    EXPECT_NE(error.find("move 1 (shape 0)"), std::string::npos) << error;
    EXPECT_EQ(failed, 0u);

    tools::Solution s;
    // The return value says whether the search ran without error; whether a win was found is in
    // s.solved. The second half of this test gets true together with an unsolved level.
    ASSERT_TRUE(tools::SolvePlayable(root.string(), "scenes/LevelTest.json", &s, &script, &error))
        << error;
    ASSERT_TRUE(s.solved) << s.why;
    // The win with shape 0 was found, failed its replay and was counted here before the search
    // went on to shape 2.
    EXPECT_EQ(s.unplayableWins, 1);
    ASSERT_EQ(s.moves.size(), 1u);
    EXPECT_EQ(s.moves[0].shape, 2);
    ASSERT_FALSE(script["steps"].empty());
    EXPECT_TRUE(script["steps"][0].contains("drag"));

    // With the playable circle gone too, the only wins start with the hidden one: the reason
    // says so instead of naming a win no finger can play.
    Level(1, {{0.0f, 1.6f, {"Red"}}},
          {{"Circle", -1.0f, -2.0f, 0.75f, 0.75f, "Red"},
           {"Circle", -1.0f, -2.0f, 0.62f, 0.62f, "Blue"}});
    // Level changes only the JSON in memory, and SolvePlayable reads the file.
    Save();
    ASSERT_TRUE(tools::SolvePlayable(root.string(), "scenes/LevelTest.json", &s, &script, &error))
        << error;
    // s still held the solved result from above, so this also shows that the call overwrites it.
    EXPECT_FALSE(s.solved);
    EXPECT_NE(s.why.find("could not be played by touch"), std::string::npos) << s.why;
}

TEST_F(LevelTools, OneShapeAmidThreeCloseBirdsMeetsThemAllFromTheirCentroid) {
    // The circle covers all three rings only within a few hundredths of their centroid: not
    // from a bird, a pair's midpoint or a step off either.
    Level(3, {{-0.7f, 1.6f, {"Yellow"}}, {0.7f, 1.6f, {"Yellow"}}, {0.0f, 2.95f, {"Yellow"}}},
          {{"Circle", 0.0f, -2.4f, 1.33f, 1.33f, "Yellow"}});
    const tools::Solution s = SolveIt();
    ASSERT_TRUE(s.solved) << s.why;
    ASSERT_EQ(s.moves.size(), 1u);
    EXPECT_EQ(std::popcount(s.moves[0].solved), 3);
}

TEST_F(LevelTools, ADropsToleranceEndsWhereItWouldTouchAnotherRing) {
    // A yellow bar 0.6 tall over a yellow bird of radius 0.4 may slide 0.2 down before it
    // uncovers the ring, but only 0.08 up before it touches the red bird above, which is not
    // met either way. The span is 0.28, so the best drop sits in its middle with 0.14 to each
    // side (less one sampling step); a drop centred on the yellow bird has 0.08.
    Level(1, {{0.0f, 1.5f, {"Yellow"}}, {0.0f, 2.58f, {"Red"}}},
          {{"Rectangle", 0.0f, -1.5f, 1.6f, 0.6f, "Yellow"},
           {"Circle", 1.8f, -2.6f, 0.6f, 0.6f, "Red"}});
    const tools::Solution s = SolveIt();
    ASSERT_TRUE(s.solved) << s.why;
    ASSERT_EQ(s.moves.size(), 2u);
    ASSERT_EQ(s.moves[0].shape, 0) << "the case needs the bar to move while the red bird is left";
    EXPECT_NEAR(s.moves[0].tolerance, 0.14f, 0.021f);
    EXPECT_NEAR(s.moves[0].to.y, 1.44f, 0.021f);

    tools::LiveLevel level;
    std::string error;
    ASSERT_TRUE(level.Open(root.string(), "scenes/LevelTest.json", tools::ScriptWidth,
                           tools::ScriptHeight, &error))
        << error;
    EXPECT_NEAR(tools::DropTolerance(level, 0, {0.0f, 1.5f}, 3u), 0.08f, 0.021f);
}

TEST_F(LevelTools, AShapeShowingLessThanAFingerOfItselfIsNotPicked) {
    // The red bar lies under a blue one 0.2 shorter and a hair lower: it shows strips 0.2 wide
    // at its ends, where a press picks it, but no spot where a finger that lands 0.15 off
    // still does.
    Level(1, {{0.0f, 1.6f, {"Red"}}},
          {{"Rectangle", 0.0f, -2.0f, 1.5f, 0.6f, "Red"},
           {"Rectangle", 0.0f, -2.0f, 1.3f, 0.58f, "Blue"}});
    Save();
    tools::Solution s;
    nlohmann::ordered_json script;
    std::string error;
    ASSERT_TRUE(tools::SolvePlayable(root.string(), "scenes/LevelTest.json", &s, &script, &error))
        << error;
    EXPECT_FALSE(s.solved);
    EXPECT_NE(s.why.find("move 1 (shape 0): no press point picks it with 0.15 of room"),
              std::string::npos)
        << s.why;
}

TEST_F(LevelTools, TheDifficultyCountsTheBatchPlansThatFail) {
    // Threshold 2 over a red, a yellow and an orange bird with one red and one yellow circle:
    // of the three pairs to solve first, only red with yellow can be met at once (the orange
    // bird needs both circles), so two plans in three fail. The blue circle is idle; no
    // bird wants it.
    Level(2, {{-1.6f, 2.0f, {"Red"}}, {0.0f, 2.0f, {"Yellow"}}, {1.6f, 2.0f, {"Red", "Yellow"}}},
          {{"Circle", -1.5f, -2.2f, 0.6f, 0.6f, "Red"},
           {"Circle", 0.0f, -2.2f, 0.6f, 0.6f, "Yellow"},
           {"Circle", 1.5f, -2.2f, 0.6f, 0.6f, "Blue"}});
    const tools::Solution s = SolveIt();
    ASSERT_TRUE(s.solved) << s.why;
    EXPECT_EQ(s.batchPlans, 3.0);
    EXPECT_EQ(s.workingPlans, 1.0);
    EXPECT_EQ(s.reused, 2);  // both circles move on to the orange bird
    EXPECT_EQ(s.redHerrings, 1);
    EXPECT_EQ(s.decoys, 0);
    EXPECT_NEAR(s.difficulty, 1.5 * std::log2(3.0) + 2 + 0.25, 1e-9);
}

TEST_F(LevelTools, UnwinnableLevelsSayWhy) {
    struct Case {
        const char* name;
        int threshold;
        std::vector<BirdSpec> birds;
        std::vector<ShapeSpec> shapes;
        // A part of the expected reason; the text around it may change without breaking the case.
        const char* why;
    };
    // The first two cases fail on the recipe alone, whatever the positions. The third has a shape
    // of the right colour, but the birds are 3.0 apart and both are needed at once.
    const std::vector<Case> cases = {
        {"a recipe colour no shape has",
         1,
         {{0.0f, 1.5f, {"Red", "Blue"}}},
         {{"Circle", 0.0f, -2.0f, 0.7f, 0.7f, "Red"}},
         "Bird 1: no shape of assets/colors/Blue.json"},
        {"a colour named twice",
         1,
         {{0.0f, 1.5f, {"Red", "Red"}}},
         {{"Circle", 0.0f, -2.0f, 0.7f, 0.7f, "Red"}},
         "Bird 1: its recipe names a colour twice"},
        // One small circle meets either bird, never both at once.
        {"two birds needed at once, one shape for one",
         2,
         {{-1.5f, 1.5f, {"Red"}}, {1.5f, 1.5f, {"Red"}}},
         {{"Circle", 0.0f, -2.0f, 0.6f, 0.6f, "Red"}},
         "2 at a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level(c.threshold, c.birds, c.shapes);
        const tools::Solution s = SolveIt();
        EXPECT_FALSE(s.solved);
        EXPECT_NE(s.why.find(c.why), std::string::npos) << s.why;
    }
}

// ---- the checker ------------------------------------------------------------------------------

TEST_F(LevelTools, TheCheckerNamesEachFaultOfABrokenLevel) {
    struct Case {
        const char* name;
        void (*breakIt)(LevelTools&);
        tools::CheckOptions options;
        const char* message;
    };
    const tools::CheckOptions quick{false, false};
    // The shipped level fits every phone shape; these cases are placed for the two portrait ones
    // (the board is framed inside the HUD's free area, so a fault must leave the board).
    const tools::CheckOptions framing{false, true, {{1080, 1920}, {1080, 2340}}};
    const std::vector<Case> cases = {
        {"an unresolved reference",
         [](LevelTools& t) {
             t.Component("GameController")["draggablePrefab"] = "assets/none.json";
         },
         quick, "assets/none.json"},
        {"more shapes than slots",
         [](LevelTools& t) {
             auto& shapes = t.Component("GameController")["shapes"];
             while (shapes.size() < 14) shapes.push_back(shapes[2]);
         },
         quick, "Controller: shapes: 14 shapes; the board has 13 slots"},
        {"two birds with one key",
         [](LevelTools& t) { t.BirdOf("Bird 2")["BirdCountInLevel"] = 0; }, quick,
         "BirdCountInLevel: 0 is also Bird 1's"},
        {"a bar on another channel",
         [](LevelTools& t) {
             t.Override("SoftMatchSliderHandler")["softMatchEvent"] = "ui/channels/BirdCount.json";
         },
         quick, "softMatchEvent: not the board's softMatchCount channel"},
        {"a short reset layout",
         [](LevelTools& t) {
             t.Layout(json::array({{0, 0, 0}}));
         },
         quick, "Reset Button: resetPositionData: layout has 1 positions for 3 shapes"},
        {"a bird met before any move",
         [](LevelTools& t) {
             t.Component("GameController")["shapes"][1]["Position"] = {0.9, 0, 1.8, 0};
         },
         quick, "Bird 2: met before the first move"},
        {"two birds of one colour",
         [](LevelTools& t) {
             t.Component("CustomColorPicker")["colors"] = {"assets/colors/Yellow.json"};
         },
         quick, "Bird 1: looks like Bird 2 (colour difference 0.0"},
        {"green beside orange, both olive to a red-blind player",
         [](LevelTools& t) {
             // Far apart to normal vision; only the simulated pair is too close.
             t.Component("CustomColorPicker")["colors"] = {"assets/colors/Blue.json",
                                                           "assets/colors/Yellow.json"};
             for (auto& c : t.Object("Bird 2")["components"])
                 if (c["type"] == "CustomColorPicker")
                     c["colors"] = {"assets/colors/Red.json", "assets/colors/Yellow.json"};
         },
         quick, "Bird 1: looks like Bird 2 under protanopia (colour difference"},
        {"a paint without a colour-assist symbol",
         [](LevelTools& t) { t.Paint(2, R"({"type": "ColorData", "color": "#808080"})"); }, quick,
         "Controller: shapes[2]: test_colors/Paint.json has no symbol"},
        {"a paint with its neighbour's symbol",
         [](LevelTools& t) {
             t.Paint(2, R"({"type": "ColorData", "color": "#808080", "symbol": "Triangle"})");
         },
         quick,
         "Controller: shapes[2]: test_colors/Paint.json has the symbol of "
         "assets/colors/Yellow.json"},
        {"two birds a little under the colour difference needed",
         [](LevelTools& t) {
             t.Component("CustomColorPicker")["colors"] = {
                 "assets/colors/Red.json", "assets/colors/Blue.json", "assets/colors/White.json"};
             for (auto& c : t.Object("Bird 2")["components"])
                 if (c["type"] == "CustomColorPicker")
                     c["colors"] = {"assets/colors/Blue.json", "assets/colors/White.json",
                                    "assets/colors/Black.json"};
         },
         quick, "Bird 1: looks like Bird 2 under deuteranopia (colour difference 9."},
        {"green beside a red paint, alike to a red-blind player",
         [](LevelTools& t) {
             t.Component("CustomColorPicker")["colors"] = {"assets/colors/Blue.json",
                                                           "assets/colors/Yellow.json"};
         },
         quick, "Bird 1: looks like plain assets/colors/Red.json under"},
        {"a paint with another's symbol",
         [](LevelTools& t) {
             t.Paint(2, R"({"type": "ColorData", "color": "#808080", "symbol": "Dot"})");
         },
         quick,
         "Controller: shapes[2]: test_colors/Paint.json has the symbol of assets/colors/Red.json"},
        {"no hard match threshold",
         [](LevelTools& t) { t.Component("GameController")["hardMatchThreshold"] = 0; }, quick,
         "hardMatchThreshold: 0 never needs a bird"},
        {"a bird under the top bar",
         [](LevelTools& t) {
             t.Object("Bird 1")["transform"]["position"] = {-0.9, 0.05, 5.6};
         },
         framing, "Bird 1: under the HUD (Top Bar) at 1080x1920, 1080x2340"},
        {"a shape off the side of a tall phone",
         [](LevelTools& t) {
             t.Component("GameController")["shapes"][2]["Position"] = {2.55, 0, -2.0, 0};
         },
         framing, "Controller: shapes[2]: outside the view at 1080x2340$"},
        {"a recipe nothing can meet",
         [](LevelTools& t) {
             t.Component("CustomColorPicker")["colors"] = {"assets/colors/Black.json"};
         },
         {true, false},
         "Controller: cannot be won: Bird 1: no shape of assets/colors/Black.json can cover"},
        {"a broken solution script",
         [](LevelTools& t) {
             std::filesystem::create_directories(t.root / "solutions");
             std::ofstream(t.root / "solutions/LevelTest.json")
                 << R"({"steps": [{"frame": 30, "drag": {"from": [0, 0], "to": [1, 1], "frames": 0}}]})";
         },
         {true, false},
         "solutions/LevelTest.json: steps[0].drag.frames: must be 1 to"},
        {"a drop that must be exact",
         [](LevelTools& t) {
             // The yellow bar is as tall as the yellow bird's ring, with 0.02 to spare.
             t.Component("GameController")["shapes"][1]["Size"] = {1.6, 0.42};
         },
         {true, false},
         "must land within"},
        {"a drop with a tenth to spare",
         [](LevelTools& t) {
             t.Component("GameController")["shapes"][1]["Size"] = {1.6, 0.5};
         },
         {true, false},
         "Controller: shapes[1]: move 1 of the solver's win must land within 0.08"},
        {"a shipped drop that must be exact",
         [](LevelTools& t) {
             // The solver's own win is roomy; the shipped script lays the bar's lower edge
             // 0.02 under the rings' lowest points.
             t.Script({{1, 0.0f, 1.98f}, {0, -0.9f, 1.8f}});
         },
         {true, false},
         "Controller: shapes[1]: move 1 of solutions/LevelTest.json must land within 0.0"},
    };
    // An orange and a yellow bird; a red circle, a yellow bar and a blue circle.
    Level(2, {{-0.9f, 1.8f, {"Red", "Yellow"}}, {0.9f, 1.8f, {"Yellow"}}},
          {{"Circle", -1.4f, -2.4f, 0.8f, 0.8f, "Red"},
           {"Rectangle", 0.6f, -0.7f, 1.6f, 0.6f, "Yellow"},
           {"Circle", 1.5f, -2.6f, 0.7f, 0.7f, "Blue"}});
    const json clean = scene;
    const json layout = json::array({{-1.4, 0, -2.4}, {0.6, 0, -0.7}, {1.5, 0, -2.6}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = clean;
        Layout(layout);
        std::filesystem::remove_all(root / "solutions");
        // The shipped level itself passes every check the case runs.
        for (const auto& p : Check(c.options)) ADD_FAILURE() << "unbroken: " << p;
        c.breakIt(*this);
        const auto problems = Check(c.options);
        bool found = false;
        // A '$' ends a message: nothing may follow it.
        for (const auto& p : problems) found |= (p + "$").find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.message << "\" among:\n" << json(problems).dump(1);
        for (const auto& p : problems) EXPECT_EQ(p.rfind("scenes/LevelTest.json: ", 0), 0u) << p;
    }
}

// The least size the checker names for each kind is where its verdict turns: that size passes
// and one a little under it fails. The lattice is the board shader's own: a shader that prints
// its marks twice as far apart refuses a circle every shipped level uses.
TEST_F(LevelTools, AShapeTooSmallToShowAWholeAssistMarkIsRefusedAtTheShadersSizes) {
    const tools::CheckOptions quick{false, false};
    auto markRoom = [&] {
        std::vector<std::string> found;
        for (const auto& p : Check(quick))
            if (p.find("colour-assist mark") != std::string::npos) found.push_back(p);
        return found;
    };
    auto setShape = [&](const char* kind, float sx, float sz) {
        Level(2, {{-0.9f, 1.8f, {"Red", "Yellow"}}, {0.9f, 1.8f, {"Yellow"}}},
              {{"Circle", -1.4f, -2.4f, 0.8f, 0.8f, "Red"},
               {"Rectangle", 0.6f, -0.7f, 1.6f, 0.6f, "Yellow"},
               {kind, 1.2f, -2.6f, sx, sz, "Blue"}});
    };
    struct Case {
        const char* kind;
        float small;
        bool bothAxes;  // a rectangle is shrunk on one axis to find its least half extent
    };
    for (const Case& c : {Case{"Circle", 0.33f, false}, Case{"Triangle", 1.2f, false},
                          Case{"Rectangle", 0.3f, true}}) {
        SCOPED_TRACE(c.kind);
        setShape(c.kind, c.bothAxes ? 1.0f : c.small, c.small);
        auto found = markRoom();
        ASSERT_EQ(found.size(), 1u) << json(found).dump(1);
        EXPECT_NE(found[0].find("Controller: shapes[2]: too small"), std::string::npos) << found[0];
        const auto at = found[0].find("at least ");
        ASSERT_NE(at, std::string::npos) << found[0];
        const float least = std::stof(found[0].substr(at + 9));
        EXPECT_GT(least, c.small);
        setShape(c.kind, c.bothAxes ? 1.0f : least, least);
        EXPECT_TRUE(markRoom().empty()) << json(markRoom()).dump(1);
        setShape(c.kind, c.bothAxes ? 1.0f : least - 0.02f, least - 0.02f);
        EXPECT_EQ(markRoom().size(), 1u);
    }

    setShape("Circle", 0.6f, 0.6f);
    ASSERT_TRUE(markRoom().empty());
    std::filesystem::remove(root / "shaders");
    std::filesystem::copy(Content / "shaders", root / "shaders",
                          std::filesystem::copy_options::recursive);
    std::ifstream in(root / "shaders/board.glsl");
    std::string shader((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string cell = "const float cell = 0.6;";
    ASSERT_NE(shader.find(cell), std::string::npos);
    shader.replace(shader.find(cell), cell.size(), "const float cell = 1.2;");
    std::ofstream(root / "shaders/board.glsl") << shader;
    EXPECT_EQ(markRoom().size(), 3u) << "every shape of the level is under two cells wide";
}

TEST_F(LevelTools, TheBigTrianglesDropsOfThreeEarlierLevelsAreFlagged) {
    // Three puzzles as they once shipped: each script lays a big white triangle where a few
    // hundredths further it would touch a bird of another recipe.
    struct Case {
        const char* name;
        int threshold;
        std::vector<BirdSpec> birds;
        std::vector<ShapeSpec> shapes;
        std::vector<Move> moves;
        int tightMove;
    };
    const std::vector<Case> cases = {
        {"Level15",
         3,
         {{-1.90f, 2.90f, {"Red", "Blue", "White"}},
          {-0.50f, 2.90f, {"Blue", "White"}},
          {1.60f, 2.90f, {"Red", "Blue"}},
          {-1.90f, 0.90f, {"Yellow", "Black"}},
          {-0.50f, 0.90f, {"Blue", "Yellow", "White"}},
          {1.60f, 0.90f, {"Red", "Yellow"}}},
         {{"Triangle", -1.30f, -2.55f, 3.30f, 3.30f, "White"},
          {"Rectangle", 0.00f, -3.58f, 2.45f, 0.60f, "Blue"},
          {"Rectangle", 0.00f, -0.95f, 2.45f, 0.60f, "Yellow"},
          {"Circle", 1.00f, -2.30f, 0.60f, 0.60f, "Red"},
          {"Circle", 2.35f, -2.30f, 0.60f, 0.60f, "Red"},
          {"Circle", 2.35f, -3.50f, 0.60f, 0.60f, "Blue"},
          {"Circle", -2.35f, -0.95f, 0.60f, 0.60f, "Black"}},
         {{1, -0.26f, 2.90f},
          {2, -0.26f, 0.90f},
          {0, -1.20f, 3.32f},
          {3, -1.90f, 2.90f},
          {4, 1.60f, 2.90f},
          {0, -0.28f, 0.94f},
          {3, 1.60f, 0.90f},
          {5, -0.50f, 0.90f},
          {6, -1.90f, 0.90f}},
         6},
        {"Level20",
         3,
         {{-1.45f, 2.90f, {"Red", "Yellow"}},
          {-2.25f, 1.35f, {"Red", "Blue"}},
          {-0.65f, 1.35f, {"Red", "Black"}},
          {1.45f, 2.90f, {"White", "Black"}},
          {0.65f, 1.35f, {"Yellow"}},
          {2.25f, 1.35f, {"Blue", "White"}}},
         {{"Triangle", 1.05f, -3.00f, 3.90f, 3.90f, "White"},
          {"Rectangle", -1.55f, -0.50f, 1.40f, 0.60f, "Red"},
          {"Rectangle", -2.35f, -1.85f, 0.62f, 0.62f, "Red"},
          {"Circle", -1.00f, -1.85f, 0.60f, 0.60f, "Yellow"},
          {"Circle", -2.40f, -3.30f, 0.60f, 0.60f, "Blue"},
          {"Circle", -1.15f, -3.30f, 0.60f, 0.60f, "Black"}},
         {{1, -1.45f, 1.33f},
          {0, 1.59f, 3.04f},
          {2, -1.45f, 2.90f},
          {3, -1.45f, 2.90f},
          {4, -2.25f, 1.35f},
          {5, 1.45f, 2.90f},
          {0, 2.45f, 1.35f, {0.0f, -0.8f}},
          {3, 0.65f, 1.35f},
          {4, 2.25f, 1.35f},
          {5, -0.65f, 1.35f}},
         7},
        {"Level24",
         4,
         {{-1.50f, 2.90f, {"Red", "Black"}},
          {0.00f, 2.90f, {"Red", "Blue"}},
          {1.50f, 2.90f, {"Yellow"}},
          {-2.25f, 1.40f, {"Red", "Yellow"}},
          {-0.75f, 1.40f, {"Red", "Blue", "White"}},
          {0.75f, 1.40f, {"White", "Black"}},
          {2.25f, 1.40f, {"Blue", "White"}}},
         {{"Triangle", 1.10f, -3.00f, 3.80f, 3.80f, "White"},
          {"Rectangle", -1.60f, -0.30f, 1.35f, 0.60f, "Red"},
          {"Circle", -2.40f, -1.75f, 0.60f, 0.60f, "Yellow"},
          {"Circle", -2.35f, -3.45f, 0.60f, 0.60f, "Blue"},
          {"Circle", -1.10f, -3.45f, 0.60f, 0.60f, "Black"},
          {"Triangle", -1.00f, -2.10f, 1.00f, 1.00f, "Black"},
          {"Circle", 2.20f, -0.10f, 0.60f, 0.60f, "Blue"}},
         {{1, -0.77f, 2.90f},
          {0, 2.43f, 1.40f},
          {2, 1.50f, 2.90f},
          {3, 0.00f, 2.90f},
          {4, -1.50f, 2.90f},
          {6, 2.25f, 1.40f},
          {0, 0.00f, 1.84f},
          {1, -1.50f, 1.38f},
          {2, -2.25f, 1.40f},
          {3, -0.75f, 1.40f},
          {4, 0.75f, 1.40f}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level(c.threshold, c.birds, c.shapes);
        Script(c.moves);
        const std::string tight = "Controller: shapes[0]: move " + std::to_string(c.tightMove) +
                                  " of solutions/LevelTest.json must land within 0.";
        bool found = false;
        for (const auto& p : Check({true, false})) found |= p.find(tight) != std::string::npos;
        EXPECT_TRUE(found) << tight;
    }
}

TEST_F(LevelTools, TheContentCheckNeedsSevenLevelsAndSoundWindowsInsideTheirClips) {
    std::filesystem::remove(root / "build.json");
    std::filesystem::remove(root / "sounds");
    std::filesystem::copy(Content / "sounds", root / "sounds");
    std::ofstream(root / "sounds/Late.json")
        << R"({"type": "AudioAsset", "clip": "sounds/bird_chirp.ogg", "normalizedTime": [0.5, 1.4]})";
    std::filesystem::copy(Content / "scenes/Boot.json", root / "scenes/Boot.json");
    Save();
    const std::string late =
        "sounds/Late.json: normalizedTime: window 0.50..1.40 is not inside the clip (0..1, start "
        "before end)";
    auto tooFew = [](int n) {
        return "build.json: scenes: " + std::to_string(n) +
               " playable scenes; the list repeats from the seventh, so at least 7 are needed";
    };
    struct Case {
        int levels;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{1, {tooFew(1), late}}, {6, {tooFew(6), late}}, {7, {late}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        json scenes = {"scenes/Boot.json"};
        for (int i = 0; i < c.levels; ++i) scenes.push_back("scenes/LevelTest.json");
        std::ofstream(root / "build.json") << json{{"scenes", scenes}}.dump();
        std::vector<std::string> problems;
        for (const auto& p : tools::CheckContent(root.string(), {false, false}))
            problems.push_back(tools::Describe(p));
        EXPECT_EQ(problems, c.expected);
    }
}

TEST(ColourDifference, MatchesPublishedCiede2000Pairs) {
    // Pairs from the CIEDE2000 reference data set (Lab in, difference out).
    struct Pair {
        tools::Lab a, b;
        double delta;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    };
    for (const Pair& p : pairs) {
        // The tolerance matches the four decimals of the expected values. The swapped call below
        // checks that the order of the two colours does not matter.
        EXPECT_NEAR(tools::DeltaE2000(p.a, p.b), p.delta, 1e-4);
        EXPECT_NEAR(tools::DeltaE2000(p.b, p.a), p.delta, 1e-4);
    }
    // White is the top of the lightness scale and has no tint, so L must be 100 and a must be 0.
    const tools::Lab white = tools::ToLab({1, 1, 1, 1});
    EXPECT_NEAR(white.L, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 1e-2);
}

}  // namespace

// ---- placement patterns -----------------------------------------------------------------------

namespace {

// Measured in the board plane and ignoring height, so callers check y separately.
float Distance(engine::Vector3 p, engine::Vector3 o) {
    return std::hypot(p.x - o.x, p.z - o.z);
}

TEST(Placement, CircleRingsRunOutsideInWithPointsInProportionAndTheCentreOnlyWhenAllAreAsked) {
    const engine::Vector3 o{1, 0.5f, -2};
    struct Case {
        bool override;
        int rings;
        std::vector<std::pair<float, size_t>> expected;  // ring radius, points (0 = the centre)
    };
    // Radius 1 at interval 0.5 gives rings at 1, 0.5 and 0. The rim has 16 points, half the radius
    // gets half of them, and the centre is one point: 25 in total. Without the override the ring
    // count of 0 is ignored; with it, 0 means no points at all.
    const Case cases[] = {{false, 0, {{1.0f, 16}, {0.5f, 8}, {0.0f, 1}}},
                          {true, 1, {{1.0f, 16}}},
                          {true, 2, {{1.0f, 16}, {0.5f, 8}}},
                          {true, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings);
        tools::CirclePlacement p;
        p.radius = 1;
        p.interval = 0.5f;
        p.overrideRingCount = c.override;
        p.overridedRingCount = c.rings;
        // Comes after the settings and before the points are asked for.
        p.CalculateBoundaries(o);
        // The total stays at 3 under an override, which limits the rings listed and not the rings
        // counted.
        EXPECT_EQ(p.totalRingCount, 3);
        ASSERT_EQ(p.Boundaries().size(), 16u);
        const auto points = p.GetPlacement();
        size_t at = 0;
        for (const auto& [radius, count] : c.expected)
            for (size_t k = 0; k < count; ++k, ++at) {
                // Stops before reading past the end if the pattern is too short; the check after
                // the loops catches one that is too long.
                ASSERT_LT(at, points.size());
                EXPECT_NEAR(Distance(points[at], o), radius, 1e-5f);
                EXPECT_EQ(points[at].y, o.y);
            }
        EXPECT_EQ(at, points.size());
    }
    // The first point of a ring lies at +x of the origin.
    tools::CirclePlacement p;
    p.radius = 1;
    p.interval = 0.5f;
    p.CalculateBoundaries(o);
    // Origin x of 1 plus radius 1 gives 2, while z stays at the origin's -2.
    EXPECT_NEAR(p.GetEvenPlacement()[0].x, 2.0f, 1e-6f);
    EXPECT_NEAR(p.GetEvenPlacement()[0].z, -2.0f, 1e-6f);
    // The spoke pattern: the centre, then per direction from the rim inward.
    const auto spokes = p.OldPlacement();
    // One centre, then 16 directions with a point on each of the two outer rings: 33. Entries 1
    // and 2 are the rim and half-way points of the first direction.
    ASSERT_EQ(spokes.size(), 1u + 16u * 2u);
    EXPECT_NEAR(Distance(spokes[1], o), 1.0f, 1e-5f);
    EXPECT_NEAR(Distance(spokes[2], o), 0.5f, 1e-5f);
}

TEST(Placement, RectangleGridIsCentredAndListedColumnByColumn) {
    tools::RectanglePlacement r;
    r.width = 2;
    r.height = 1;
    r.xInterval = 1;
    r.yInterval = 0.5f;
    r.CalculateBoundaries({0, 0, 0});
    const auto points = r.GetPlacement();
    // Width 2 at interval 1 gives columns at -1, 0 and 1; height 1 at interval 0.5 gives rows at
    // -0.5, 0 and 0.5.
    ASSERT_EQ(points.size(), 9u);
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) {
            // The column is the outer index: point 5 is i = 1, j = 2, which lies at (0, 0.5).
            EXPECT_FLOAT_EQ(points[i * 3 + j].x, -1.0f + static_cast<float>(i));
            EXPECT_FLOAT_EQ(points[i * 3 + j].z, -0.5f + 0.5f * static_cast<float>(j));
        }
    ASSERT_EQ(r.Boundaries().size(), 4u);
    // The boundaries are the four corners, and the second is the one at low x and high z.
    EXPECT_FLOAT_EQ(r.Boundaries()[1].x, -1.0f);
    EXPECT_FLOAT_EQ(r.Boundaries()[1].z, 0.5f);
}

TEST(Placement, BadModesSpacingsAndRandomPlacementsAreRefused) {
    tools::RectanglePlacement r;
    r.width = 2;
    r.height = 1;
    r.xInterval = 0;  // would divide by zero
    r.yInterval = 0.5f;
    // The zero interval is accepted here and refused when the grid is asked for.
    r.CalculateBoundaries({0, 0, 0});
    EXPECT_THROW(r.GetPlacement(), std::invalid_argument);
    // A valid spacing again, so that the mode is the sole reason for the next two refusals.
    r.xInterval = 1;
    r.placementMode = tools::PlacementMode::Random;
    EXPECT_THROW(r.GetPlacement(), tools::NotImplemented);
    // A number outside the named modes gets a different exception from Random, which is a known
    // mode without an implementation.
    r.placementMode = static_cast<tools::PlacementMode>(7);
    EXPECT_THROW(r.GetPlacement(), std::out_of_range);

    tools::CirclePlacement c;
    // 1e9 / 0.1 is about 1e10 rings, more than a 32-bit int can hold. The circle refuses this
    // already while calculating its boundaries.
    c.radius = 1e9f;  // rings beyond counting
    c.interval = 0.1f;
    EXPECT_THROW(c.CalculateBoundaries({0, 0, 0}), std::invalid_argument);
}

}  // namespace
