// Fixtures of the game tests: a fresh engine (statics reset) with the engine's and the game's
// types registered, and either a temp content folder to write files into (ContentTest) or the
// real content tree.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "game/GameTypes.h"
#include "tests/support/ContentRoot.h"

namespace gametest {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        engine::RegisterCoreTypes();
        Tintwell::RegisterGameTypes();
        root = content.Create("tw_game");
    }
    void TearDown() override { engine::Statics::ResetAll(); }
    void Write(const std::string& rel, const std::string& text) { content.Write(rel, text); }

    testsupport::ContentRoot content;
    std::filesystem::path root;
};

}  // namespace gametest

// ---- Board fixture ---------------------------------------------------------------------------

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera_rig/CameraBrain.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiTypes.h"

namespace gametest {

// Every type a shipped level may name, as the executable registers them.
inline void RegisterAllTypes() {
    Tintwell::RegisterContentTypes();
}

// A board scene written in the test: the real shaders, meshes, colours and template (the
// content folders are linked into a temp content root), a camera looking straight down from
// y = 10 with an orthographic half height of 5 on a 540 x 960 screen, and helpers that press,
// move and release the primary finger at board points.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        RegisterAllTypes();
        root = content.Create("tw_board");
        content.LinkShipped({"shaders", "textures", "assets", "fonts", "sounds"});
        std::string error;
        ASSERT_TRUE(
            engine::Layers::Load((testsupport::ShippedContent() / "layers.json").string(), &error))
            << error;
        engine::Screen::SetSize(540, 960);
    }
    void TearDown() override { engine::Statics::ResetAll(); }

    static nlohmann::json Shape(const char* kind, engine::Vector4 pos, engine::Vector2 size,
                                const char* colour) {
        return {{"Position", {pos.x, pos.y, pos.z, pos.w}},
                {"Size", {size.x, size.y}},
                {"ColorData", std::string("assets/colors/") + colour + ".json"},
                {"shapeType", kind}};
    }
    // A bird at board point (x, z) with a recipe of palette colour names.
    static nlohmann::json BirdObject(int id, float x, float z, std::vector<std::string> recipe,
                                     float radius = 0.5f) {
        nlohmann::json colours = nlohmann::json::array();
        for (const auto& c : recipe) colours.push_back("assets/colors/" + c + ".json");
        return {{"id", id},
                {"name", "Bird" + std::to_string(id)},
                {"layer", "Bird"},
                {"transform", {{"position", {x, 0, z}}, {"scale", {1.1, 1, 1.1}}}},
                {"components",
                 {{{"type", "MeshFilter"}, {"mesh", "assets/meshes/BoardQuad.json"}},
                  {{"type", "MeshRenderer"}, {"material", "assets/materials/BirdBody.json"}},
                  {{"type", "CustomColorPicker"},
                   {"rend", {{"id", id}, {"component", "MeshRenderer"}}},
                   {"colors", colours}},
                  {{"type", "Bird"}, {"radius", radius}}}}};
    }
    // Camera, board and controller, then `extra` objects.
    static std::string Scene(const nlohmann::json& shapes,
                             const nlohmann::json& extra = nlohmann::json::array(),
                             const nlohmann::json& controllerFields = nlohmann::json::object()) {
        nlohmann::json controller = {{"type", "GameController"},
                                     {"draggablePrefab", "assets/templates/Draggable.json"},
                                     {"triangleMesh", "assets/meshes/Triangle.json"},
                                     {"draggableLayer", {"Draggable"}},
                                     {"shapes", shapes}};
        for (auto it = controllerFields.begin(); it != controllerFields.end(); ++it)
            controller[it.key()] = it.value();
        nlohmann::json objects = {
            {{"id", 1},
             {"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"transform", {{"position", {0, 10, 0}}, {"rotation", {90, 0, 0}}}},
             {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}},
            {{"id", 2},
             {"name", "Board"},
             {"layer", "Board"},
             {"transform", {{"scale", {6, 1, 10}}}},
             {"components",
              {{{"type", "Background"}},
               {{"type", "MeshFilter"}, {"mesh", "assets/meshes/BoardQuad.json"}},
               {{"type", "MeshRenderer"}}}}},
            {{"id", 3},
             {"name", "Controller"},
             {"components",
              {{{"type", "ShaderController"},
                {"shader", "shaders/board.glsl"},
                {"tinctaTex", "textures/pigment_lut.png"},
                {"baseColor", "#F3EBDC"}},
               controller}}}};
        for (const auto& o : extra) objects.push_back(o);
        return nlohmann::json{{"objects", objects}}.dump();
    }
    // Loads the scene at once (Awake, OnEnable); Start runs in the next frame.
    void Load(const std::string& text) {
        content.Build({{"scenes/Test.json", text}});
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    }
    void Frame(float dt = 1.0f / 60.0f) { engine::Engine::RunFrame(dt); }
    // A file of the test's own under the temp content root (not inside a linked folder).
    void Write(const std::string& rel, const std::string& text) { content.Write(rel, text); }

    static engine::Vector2 ScreenOf(float x, float z) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({x, 0, z});
        return {s.x, s.y};
    }
    // Queues a finger event at board point (x, z) and runs the frame that sees it.
    void Down(float x, float z) {
        engine::Input::QueueTouch(engine::Input::RawKind::Down, 0, ScreenOf(x, z));
        Frame();
    }
    void MoveTo(float x, float z) {
        engine::Input::QueueTouch(engine::Input::RawKind::Move, 0, ScreenOf(x, z));
        Frame();
    }
    void Up(float x, float z) {
        engine::Input::QueueTouch(engine::Input::RawKind::Up, 0, ScreenOf(x, z));
        Frame();
    }

    testsupport::ContentRoot content;
    std::filesystem::path root;
};

}  // namespace gametest
