// Every ranged field of the shipped types, on the shipped files that use them: a copy of the
// first scene, template or asset that carries the type, with that one field set to a value
// outside its range, is refused with an error naming the type and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "game/GameTypes.h"
#include "tests/support/ContentRoot.h"

using nlohmann::json;

namespace {

struct Ranged {
    const char* type;
    const char* field;
    bool positive;  // above 0; otherwise 0 or more
};

// The shipped types' fields whose meaning has no negative (or no zero).
const Ranged Fields[] = {
    {"GameController", "hardMatchThreshold", false},
    {"GameController", "moneyPerColorIngredient", false},
    {"GameController", "shapeRayDistance", true},
    {"DraggableRainbow", "scaleDownDuration", false},
    {"Bird", "radius", true},
    {"Bird", "scaleDownDuration", false},
    {"Bird", "softMatchOutlineTweenDuration", false},
    {"Bird", "hardMatchDelayDuration", false},
    {"Bird", "BirdCountInLevel", false},
    {"HintController", "birdRayDistance", true},
    {"HintPresenter", "widthPerColor", true},
    {"HintPresenter", "height", true},
    {"HintPresenter", "peakTime", false},
    {"HintPresenter", "assistRowHeight", false},
    {"LevelProgressionSlider", "sliderMoveDuration", false},
    {"SoftMatchSliderHandler", "sliderMoveDuration", false},
    {"CoinTween", "maxCoins", false},
    {"CoinTween", "minAnimDuration", false},
    {"CoinTween", "maxAnimDuration", false},
    {"CoinTween", "maxSpread", false},
    {"HapticToggler", "duration", false},
    {"GenericTweenUI", "animationTime", false},
    {"GenericTweenUI", "startDelay", false},
    {"CameraController", "cameraMoveThreshold", false},
    {"CameraController", "zoomMin", true},
    {"CameraController", "zoomMax", true},
    {"CameraController", "initialZoom", true},
    {"CameraController", "zoomFOVMin", true},
    {"CameraController", "zoomFOVMax", true},
    {"CameraController", "initialZoomDuration", false},
    {"MatchTutorial", "sliderLoopCount", true},
    {"MatchTutorial", "sliderTweenDuration", false},
    {"MatchTutorial", "panelActivationDuration", false},
    {"Tutorial", "moveDuration", false},
    {"Tutorial", "rotDuration", false},
    {"HoldTutorial", "rotDuration", false},
    {"ButtonTutorial", "rotDuration", false},
    {"AudioAsset", "originalClipDuration", false},
    {"AudioAsset", "usedClipDuration", false},
    {"AudioAsset", "fixedVolume", false},
    {"AudioAsset", "minimumDistance", false},
    {"AudioAsset", "maximumDistance", false},
    {"DragTutorial", "moveDuration", false},
    {"DragTutorial", "rotDuration", false},
    {"ColorMixTutorial", "duration", false},
};

json Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// A shipped file that carries `type`: its content-relative path and whether it is a scene.
struct Carrier {
    std::string path;
    bool scene = false;
};

// The first shipped file (in path order) that carries each type.
std::map<std::string, Carrier> Carriers() {
    namespace fs = std::filesystem;
    const fs::path root = testsupport::ShippedContent();
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::map<std::string, Carrier> out;
    for (const fs::path& file : files) {
        const json j = Read(file);
        if (!j.is_object()) continue;
        const std::string rel = fs::relative(file, root).generic_string();
        if (j.contains("type") && j["type"].is_string())
            out.emplace(j["type"], Carrier{rel, false});
        if (!j.contains("objects") || !j["objects"].is_array()) continue;
        for (const json& o : j["objects"]) {
            for (const json& c : o.value("components", json::array()))
                if (c.contains("type")) out.emplace(c["type"], Carrier{rel, !j.contains("type")});
            // A placed template's copies may carry components of their own.
            if (!o.contains("overrides")) continue;
            for (const auto& [id, over] : o.at("overrides").items())
                if (over.contains("components"))
                    for (const json& c : over.at("components"))
                        if (c.contains("type"))
                            out.emplace(c["type"], Carrier{rel, !j.contains("type")});
        }
    }
    return out;
}

// `text` with `field` of the first `type` in it (the file itself, or a component) set to `value`.
std::string WithField(json j, const std::string& type, const std::string& field, int value) {
    if (j.value("type", "") == type) {
        j[field] = value;
        return j.dump();
    }
    for (json& o : j["objects"]) {
        if (o.contains("components"))
            for (json& c : o["components"])
                if (c.value("type", "") == type) {
                    c[field] = value;
                    return j.dump();
                }
        if (o.contains("overrides"))
            for (auto& [id, over] : o["overrides"].items())
                if (over.contains("components"))
                    for (json& c : over["components"])
                        if (c.value("type", "") == type) {
                            c[field] = value;
                            return j.dump();
                        }
    }
    return j.dump();
}

class FieldRanges : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        Tintwell::RegisterContentTypes();
        content.Create("tw_ranges");
        // The shipped folders under a root of the test's own, so broken copies sit beside them.
        for (const auto& e : std::filesystem::directory_iterator(testsupport::ShippedContent()))
            if (e.is_directory())
                std::filesystem::create_directory_symlink(e.path(),
                                                          content.path() / e.path().filename());
        std::string error;
        ASSERT_TRUE(
            engine::Layers::Load((testsupport::ShippedContent() / "layers.json").string(), &error))
            << error;
    }
    void TearDown() override { engine::Statics::ResetAll(); }

    // The load error for the carrier with the field set to `value`, or "" when it loads.
    std::string ErrorWith(const Carrier& carrier, const Ranged& r, int value) {
        const std::string text =
            WithField(Read(testsupport::ShippedContent() / carrier.path), r.type, r.field, value);
        try {
            if (carrier.scene) {
                std::vector<engine::GameObject*> order;
                engine::SceneLoader::ParseScene(carrier.path, text, 0, order);
            } else {
                const std::string copy =
                    content.Write("broken/" + std::string(r.type) + "_" + r.field + ".json", text);
                engine::AssetDatabase::Load(copy);
            }
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "";
    }

    testsupport::ContentRoot content;
};

TEST_F(FieldRanges, EveryRangedFieldOfTheShippedTypesRefusesAValueBelowItsRange) {
    const std::map<std::string, Carrier> carriers = Carriers();
    for (const Ranged& r : Fields) {
        SCOPED_TRACE(std::string(r.type) + "." + r.field);
        const Carrier carrier = carriers.count(r.type) ? carriers.at(r.type) : Carrier{};
        ASSERT_FALSE(carrier.path.empty()) << "no shipped file carries " << r.type;
        const std::string named = std::string(r.type) + "." + r.field + ": ";
        const std::string minusOne = ErrorWith(carrier, r, -1);
        EXPECT_NE(minusOne.find(named + (r.positive ? "must be above 0, got -1"
                                                    : "must be 0 or more, got -1")),
                  std::string::npos)
            << carrier.path << ": " << minusOne;
        const std::string zero = ErrorWith(carrier, r, 0);
        if (r.positive)
            EXPECT_NE(zero.find(named + "must be above 0, got 0"), std::string::npos)
                << carrier.path << ": " << zero;
        else
            EXPECT_EQ(zero.find(named), std::string::npos) << carrier.path << ": " << zero;
    }
}

}  // namespace
