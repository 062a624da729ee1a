// Scripted input through the real input path: a script is fed into engine::Input's queue in the
// Input stage of each frame, exactly where platform events go, and game code sees touches and
// the primary pointer frame by frame. Also: broken scripts are refused with the step and field.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace inputtest {
namespace {

using engine::Input;
using engine::InputScript;
using engine::TouchPhase;

const char* Name(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "cancelled";
    }
    return "?";
}

// One frame as game code sees it: "0 began, 1 stationary | down" (fingers in list order, then
// the primary pointer's edge this frame: down, up or nothing).
std::string Frame() {
    std::ostringstream s;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const engine::Touch t = Input::GetTouch(i);
        s << (i ? ", " : "") << t.fingerId << " " << Name(t.phase);
    }
    if (Input::GetMouseButtonDown(0)) s << " | down";
    if (Input::GetMouseButtonUp(0)) s << " | up";
    return s.str();
}

class InputScriptTest : public testing::Test {
protected:
    void SetUp() override { engine::Statics::ResetAll(); }
    void TearDown() override { engine::Statics::ResetAll(); }

    std::vector<std::string> Run(const std::string& script, int frames) {
        std::string error;
        EXPECT_TRUE(InputScript::Parse(script, "test.json", &error)) << error;
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            engine::Engine::RunFrame(1.0f / 60);
            seen.push_back(Frame());
        }
        return seen;
    }
};

TEST_F(InputScriptTest, OneFingerPressMoveReleaseFrameByFrame) {
    const auto seen = Run(R"({"steps": [
        {"frame": 0, "down": {"at": [100, 100]}},
        {"frame": 2, "move": {"at": [110, 100]}},
        {"frame": 4, "up": {"at": [110, 120]}}]})",
                          6);
    const std::vector<std::string> want = {"0 began | down", "0 stationary", "0 moved",
                                           "0 stationary",   "0 ended | up", ""};
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(InputScript::finished());
}

TEST_F(InputScriptTest, PositionsAndDeltasFollowTheScript) {
    std::string error;
    ASSERT_TRUE(InputScript::Parse(R"({"steps": [
        {"frame": 0, "down": {"at": [100, 100]}},
        {"frame": 1, "move": {"at": [130, 90]}},
        {"frame": 2, "up": {}}]})",
                                   "test.json", &error))
        << error;
    engine::Engine::RunFrame(1.0f / 60);
    engine::Engine::RunFrame(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).position, (engine::Vector2{130, 90}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (engine::Vector2{30, -10}));
    EXPECT_EQ(Input::mousePosition(), (engine::Vector3{130, 90, 0}));
    engine::Engine::RunFrame(1.0f / 60);  // an "up" without a point lifts where the finger was
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (engine::Vector2{130, 90}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (engine::Vector2{}));
}

// The second finger comes and goes while the first stays: the list keeps its order, and only
// the first finger (the primary pointer) presses and releases the pointer.
TEST_F(InputScriptTest, TwoFingersWhereTheSecondLifts) {
    const auto seen = Run(R"({"steps": [
        {"frame": 0, "down": {"finger": 0, "at": [100, 100]}},
        {"frame": 1, "down": {"finger": 1, "at": [300, 300]}},
        {"frame": 3, "up": {"finger": 1}},
        {"frame": 3, "move": {"finger": 0, "at": [120, 100]}},
        {"frame": 5, "up": {"finger": 0}}]})",
                          7);
    const std::vector<std::string> want = {
        "0 began | down",
        "0 stationary, 1 began",
        "0 stationary, 1 stationary",
        "0 moved, 1 ended",
        "0 stationary",
        "0 ended | up",
        "",
    };
    EXPECT_EQ(seen, want);
}

TEST_F(InputScriptTest, CancelEndsTheTouchAsCancelledAndReleasesThePointer) {
    const auto seen = Run(R"({"steps": [
        {"frame": 0, "down": {"at": [100, 100]}},
        {"frame": 2, "cancel": {}}]})",
                          4);
    const std::vector<std::string> want = {"0 began | down", "0 stationary", "0 cancelled | up",
                                           ""};
    EXPECT_EQ(seen, want);
}

// A press and a release in one frame (a very fast tap) must not be lost: each edge gets a frame.
TEST_F(InputScriptTest, PressAndReleaseInOneFrameShowBothEdges) {
    const auto seen = Run(R"({"steps": [
        {"frame": 0, "down": {"at": [5, 5]}},
        {"frame": 0, "up": {"at": [5, 5]}}]})",
                          3);
    const std::vector<std::string> want = {"0 began | down", "0 ended | up", ""};
    EXPECT_EQ(seen, want);
}

TEST_F(InputScriptTest, TapDragAndPinchExpandIntoFrames) {
    const auto seen = Run(R"({"steps": [
        {"frame": 0, "tap": {"at": [10, 10]}},
        {"frame": 3, "drag": {"from": [0, 0], "to": [40, 0], "frames": 2}},
        {"frame": 8, "pinch": {"center": [500, 500], "from": 100, "to": 300, "frames": 2}}]})",
                          12);
    const std::vector<std::string> want = {
        "0 began | down",
        "0 ended | up",
        "",
        "0 began | down",
        "0 moved",
        "0 moved",
        "0 ended | up",
        "",
        "0 began, 1 began | down",
        "0 moved, 1 moved",
        "0 moved, 1 moved",
        "0 ended, 1 ended | up",
    };
    EXPECT_EQ(seen, want);
    // The pinch ended with the fingers 300 apart around the centre.
    const engine::Vector2 a = Input::GetTouch(0).position, b = Input::GetTouch(1).position;
    EXPECT_NEAR((b - a).Length(), 300, 1e-3f);
    EXPECT_NEAR((a.x + b.x) / 2, 500, 1e-3f);
}

// Board points (world x, z) go through the main camera in the frame they are fed; viewport
// points are fractions of the surface.
TEST_F(InputScriptTest, BoardAndViewportPointsAreConvertedToPixels) {
    engine::Runtime::AddScene(std::make_unique<engine::Scene>("input_test"));
    engine::Screen::SetSize(1080, 1920);
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 10, 0});
    go->transform()->SetEulerAngles({90, 0, 0});
    go->AddComponent<engine::Camera>()->orthographicSize = 5;
    Run(R"({"space": "board", "steps": [
        {"frame": 0, "down": {"at": [0, 0]}},
        {"frame": 1, "move": {"at": [2.8125, 5]}},
        {"frame": 2, "space": "screen", "move": {"at": [10, 20]}},
        {"frame": 3, "space": "viewport", "move": {"at": [0.25, 0.5]}}]})",
        1);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 540, 1e-2f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 960, 1e-2f);
    engine::Engine::RunFrame(1.0f / 60);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 1080, 1e-2f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 1920, 1e-2f);
    engine::Engine::RunFrame(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).position, (engine::Vector2{10, 20}));
    engine::Engine::RunFrame(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).position, (engine::Vector2{270, 960}));
}

TEST_F(InputScriptTest, QuitStepEndsTheRunWithItsStatus) {
    Run(R"({"steps": [{"frame": 1, "quit": 3}]})", 1);
    EXPECT_FALSE(engine::Engine::quitRequested());
    engine::Engine::RunFrame(1.0f / 60);
    EXPECT_TRUE(engine::Engine::quitRequested());
    EXPECT_EQ(engine::Engine::exitCode(), 3);
}

// The example of docs/input-scripts.md is a script that loads.
TEST(InputScriptDocs, TheDocumentedExampleParses) {
    engine::Statics::ResetAll();
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/docs/input-scripts.md");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string doc = ss.str();
    const size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = doc.find("```", start + 8);
    std::string error;
    EXPECT_TRUE(InputScript::Parse(doc.substr(start + 8, end - start - 8), "example", &error))
        << error;
    engine::Statics::ResetAll();
}

TEST(InputScriptErrors, BrokenScriptsNameTheStepAndField) {
    engine::Statics::ResetAll();
    struct Case {
        const char* script;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"{", "s.json: not valid JSON"},
        {R"([])", "s.json: file: expected"},
        {R"({"steps": [{"down": {"at": [1, 1]}}]})", "s.json: steps[0]: needs \"frame\""},
        {R"({"steps": [{"frame": -1, "down": {"at": [1, 1]}}]})", "steps[0].frame: must be 0 to"},
        {R"({"steps": [{"frame": 0, "press": {}}]})", "steps[0].press: unknown field"},
        {R"({"steps": [{"frame": 0, "down": {"at": [1]}}]})", "steps[0].down.at: expected [x, y]"},
        {R"({"steps": [{"frame": 0, "down": {"at": [1, 1], "speed": 2}}]})",
         "steps[0].down.speed: unknown field"},
        {R"({"steps": [{"frame": 0, "down": {"at": [1, 1]}, "up": {}}]})",
         "steps[0]: one action per step"},
        {R"({"steps": [{"frame": 0, "down": {"at": [1, 1]}}, {"frame": 1, "down": {"at": [2, 2]}}]})",
         "steps[1]: finger 0 is already down at frame 1"},
        {R"({"steps": [{"frame": 3, "up": {"finger": 2}}]})",
         "steps[0]: finger 2 is not down at frame 3"},
        {R"({"space": "world", "steps": []})",
         "file.space: expected \"screen\", \"board\" or \"viewport\""},
        {R"({"steps": [{"frame": 0, "pinch": {"center": [0, 0], "from": 0, "to": 5}}]})",
         "steps[0].pinch: from and to are finger distances above 0"},
        // Numbers past what the field can hold are refused, not wrapped or made infinite.
        {R"({"steps": [{"frame": 0, "quit": 256}]})", "steps[0].quit: must be 0 to 255"},
        {R"({"steps": [{"frame": 0, "quit": -1}]})", "steps[0].quit: must be 0 to 255"},
        {R"({"steps": [{"frame": 0, "down": {"at": [1e39, 1]}}]})", "steps[0].down.at: must be"},
        {R"({"steps": [{"frame": 0, "pinch": {"center": [0, 0], "from": 1e39, "to": 5}}]})",
         "steps[0].pinch.from: must be"},
        {R"({"steps": [{"frame": 0, "pinch": {"center": [0, 0], "from": 1, "to": 5, "angle": 1e39}}]})",
         "steps[0].pinch.angle: must be"},
        {R"({"steps": [{"frame": 0, "pinch": {"fingers": [-5, 1], "center": [0, 0], "from": 1, "to": 5}}]})",
         "steps[0].pinch.fingers[0]: must be 0 to 999"},
        {R"({"steps": [{"frame": 0, "pinch": {"fingers": [0, 18446744073709551615], "center": [0, 0], "from": 1, "to": 5}}]})",
         "steps[0].pinch.fingers[1]: must be 0 to 999"},
        {R"({"steps": [{"frame": 0, "down": {"finger": 18446744073709551615, "at": [1, 1]}}]})",
         "steps[0].down.finger: must be 0 to 999"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.script, "s.json", &error)) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << "\n -> " << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.json", &error));
    EXPECT_NE(error.find("/nonexistent/script.json: cannot open"), std::string::npos) << error;
}

// A small file whose drags would expand to billions of events is refused before it allocates
// them, naming the step where the bound is crossed; one as long as a real session loads.
TEST(InputScriptErrors, WhatAScriptExpandsToIsBounded) {
    engine::Statics::ResetAll();
    auto drags = [](int count) {
        std::string s = R"({"steps": [)";
        for (int i = 0; i < count; ++i)
            s += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(i * 100001) +
                 R"(, "drag": {"from": [0, 0], "to": [1, 1], "frames": 100000}})";
        return s + "]}";
    };
    std::string error;
    EXPECT_TRUE(InputScript::Parse(drags(3), "long.json", &error)) << error;
    EXPECT_FALSE(InputScript::Parse(drags(20000), "huge.json", &error));
    EXPECT_NE(error.find("huge.json: steps[9]: the script expands to more than"), std::string::npos)
        << error;
    // Nesting far beyond any script is refused by line before anything walks it.
    const std::string deep =
        "{\"steps\": [\n" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    EXPECT_FALSE(InputScript::Parse(deep, "deep.json", &error));
    EXPECT_NE(error.find("deep.json: nested deeper than"), std::string::npos) << error;
    engine::Statics::ResetAll();
}

}  // namespace
}  // namespace inputtest
