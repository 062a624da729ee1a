// Random input scripts from a fixed seed: well-formed, half-formed and hostile steps (numbers past
// every range, wrong types, fingers pressed twice, files cut short). Every script either loads or
// is refused with one line naming the file; every script that loads runs frame by frame through
// the real input path with finite touch positions and never more touches than fingers it
// pressed. Sanitizers catch what the assertions cannot. TW_FUZZ_SCRIPTS=N runs N scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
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

namespace inputfuzz {
namespace {

using nlohmann::json;

class Generator {
public:
    explicit Generator(unsigned seed) : _rng(seed) {}

    json Script() {
        json root = json::object();
        if (Chance(30)) root["space"] = Pick<json>({"screen", "board", "world", 3});
        json steps = json::array();
        const int count = Int(0, 12);
        for (int i = 0; i < count; ++i) steps.push_back(Step());
        root["steps"] = steps;
        if (Chance(3)) root["extra"] = 1;
        return root;
    }

    std::string Text() {
        std::string text = Script().dump();
        if (Chance(8))
            text = text.substr(0, static_cast<size_t>(Int(0, static_cast<int>(text.size()))));
        return text;
    }

private:
    bool Chance(int percent) { return Int(0, 99) < percent; }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }
    template <class T>
    T Pick(std::initializer_list<T> values) {
        return *(values.begin() + Int(0, static_cast<int>(values.size()) - 1));
    }

    // Mostly sensible numbers, sometimes the ones that broke things.
    json Number(double lo, double hi) {
        if (Chance(85)) return std::uniform_real_distribution<double>(lo, hi)(_rng);
        return Pick<json>({json(-1), json(0), json(1e39), json(-1e39), json(1e6), json(1000001),
                           json(18446744073709551615ULL), json(9223372036854775808ULL),
                           json(-9223372036854775807LL), json("1"), json(nullptr), json(true)});
    }
    json Integer(int lo, int hi) {
        if (Chance(85)) return Int(lo, hi);
        return Pick<json>({json(-5), json(256), json(1000), json(2147483648LL),
                           json(18446744073709551615ULL), json(100000001), json(1.5), json("2")});
    }
    json Point() {
        if (Chance(5)) return Pick<json>({json::array({1}), json("here"), json::array({1, 2, 3})});
        return json::array({Number(-50, 600), Number(-50, 1000)});
    }

    json Step() {
        json s = json::object();
        if (!Chance(3)) s["frame"] = Integer(0, 60);
        if (Chance(10)) s["space"] = Pick<json>({"screen", "board", "sideways"});
        const std::string action =
            Pick<std::string>({"down", "move", "up", "cancel", "tap", "drag", "pinch", "quit",
                               "down", "move", "up", "press"});
        json a = json::object();
        if (Chance(70)) a["finger"] = Integer(0, 3);
        if (action == "down" || action == "move" || action == "tap" || Chance(40))
            a["at"] = Point();
        if (action == "drag") {
            a["from"] = Point();
            a["to"] = Point();
            if (Chance(60)) a["frames"] = Integer(1, 20);
        }
        if (action == "pinch") {
            a.erase("finger");
            if (Chance(50)) a["fingers"] = json::array({Integer(0, 3), Integer(0, 3)});
            a["center"] = Point();
            a["from"] = Number(1, 400);
            a["to"] = Number(1, 400);
            if (Chance(50)) a["angle"] = Number(-360, 360);
            if (Chance(60)) a["frames"] = Integer(1, 20);
        }
        if (Chance(3)) a["speed"] = 2;
        s[action] = action == "quit" ? Integer(0, 255) : a;
        if (Chance(3)) s["tap"] = json::object();  // two actions in one step
        return s;
    }

    std::mt19937 _rng;
};

int ScriptCount() {
    const char* env = std::getenv("TW_FUZZ_SCRIPTS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 3000;
}

TEST(InputScriptFuzz, EveryScriptLoadsAndRunsOrIsRefusedInOneLine) {
    Generator gen(20261225);
    int loaded = 0, refused = 0;
    for (int n = 0; n < ScriptCount(); ++n) {
        engine::Statics::ResetAll();
        engine::Runtime::AddScene(std::make_unique<engine::Scene>("fuzz"));
        engine::Screen::SetSize(540, 960);
        if (n % 2 == 0) {  // board points need a main camera; half the runs have none
            engine::GameObject* cam = engine::GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 10, 0});
            cam->transform()->SetEulerAngles({90, 0, 0});
            cam->AddComponent<engine::Camera>()->orthographicSize = 5;
        }
        const std::string text = gen.Text();
        SCOPED_TRACE(text);
        std::string error;
        if (!engine::InputScript::Parse(text, "fuzz.json", &error)) {
            ++refused;
            EXPECT_EQ(error.rfind("fuzz.json: ", 0), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            continue;
        }
        ++loaded;
        // Frames of a step are at most 60 plus a 20-frame gesture, so 90 frames play it all.
        for (int f = 0; f < 90 && !engine::Engine::quitRequested(); ++f) {
            engine::Engine::RunFrame(1.0f / 60);
            ASSERT_LE(engine::Input::touchCount(), 4) << "more touches than fingers 0 to 3";
            for (int i = 0; i < engine::Input::touchCount(); ++i) {
                const engine::Touch t = engine::Input::GetTouch(i);
                ASSERT_TRUE(std::isfinite(t.position.x) && std::isfinite(t.position.y))
                    << "finger " << t.fingerId << " at frame " << f;
                ASSERT_TRUE(std::isfinite(t.deltaPosition.x) && std::isfinite(t.deltaPosition.y));
            }
        }
        const int status = engine::Engine::exitCode();
        EXPECT_TRUE(status >= 0 && status <= 255) << status;
    }
    engine::Statics::ResetAll();
    // The generator reaches both sides; a change that made it refuse everything (or nothing)
    // would leave this probe testing one path only.
    EXPECT_GT(loaded, ScriptCount() / 20);
    EXPECT_GT(refused, ScriptCount() / 20);
}

}  // namespace
}  // namespace inputfuzz
