// Lesson rules on small boards of their own: what arms the drag lesson, what ends it, and that
// only its gesture (never a win) switches the next lesson of its chain on; and a colour-mix
// script on a board it cannot use.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/tutorials/ScriptedTutorials.h"
#include "game/tutorials/Tutorial.h"
#include "tests/game/GameFixture.h"

using json = nlohmann::json;

namespace {

class DragLesson : public gametest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        auto lesson = [](int id, const char* name, float x, float z, bool active) {
            json o = {{"id", id},
                      {"name", name},
                      {"layer", "Tutorial"},
                      {"transform", {{"position", {x, 0, z}}}},
                      {"components",
                       {{{"type", "SphereCollider"}, {"radius", 0.6}},
                        {{"type", "TutorialPosition"}},
                        {{"type", "Tutorial"},
                         {"hand", 10},
                         {"initialTransform", 11},
                         {"vennLayerMask", {"Draggable"}},
                         {"tutorialPosLayerMask", {"Tutorial"}},
                         {"rotDuration", 0.2},
                         {"moveDuration", 0.5}}}}};
            if (!active) o["active"] = false;
            return o;
        };
        json first = lesson(12, "First", 0, 2, true);
        first["components"][2]["nextTutorial"] = {{"id", 13}, {"component", "Tutorial"}};
        const json extra = {
            {{"id", 10}, {"name", "Hand"}, {"active", false}},
            {{"id", 11}, {"name", "Start"}, {"transform", {{"position", {0, 0, -2}}}}},
            first,
            lesson(13, "Second", 1.5, 2, false),
            // A bird no drop here meets: a board without birds is won at once.
            BirdObject(14, 2, -4, {"Blue"})};
        Load(Scene(json::array({Shape("Circle", {0, 0, -2, 0}, {0.6f, 0.6f}, "Red")}), extra));
        Frame();
        Frame();
        hand = engine::FindFirst<Tintwell::Tutorial>()->hand->gameObject();
        second = engine::FindFirst<Tintwell::Tutorial>()->nextTutorial;
    }
    static bool Alive(const char* name) {
        for (Tintwell::Tutorial* t : engine::FindAll<Tintwell::Tutorial>(true))
            if (t->gameObject()->name() == name && !t->IsDestroyed()) return true;
        return false;
    }

    engine::GameObject* hand = nullptr;
    Tintwell::Tutorial* second = nullptr;
};

TEST_F(DragLesson, APressOnAShapeArmsItForGoodAndAReleaseOverTheMarkerEndsItAndChainsOn) {
    EXPECT_TRUE(hand->activeSelf());
    // A release over the marker without a press on a shape first: still running.
    Down(2, 0);
    Up(0, 2);
    EXPECT_TRUE(Alive("First"));
    // A shape pressed and dropped elsewhere arms it; the press is remembered.
    Down(0, -2);
    MoveTo(-1.5f, -1);
    Up(-1.5f, -1);
    EXPECT_TRUE(Alive("First"));
    // Any later release over the marker ends it; the next lesson shows the hand again.
    Down(2, -3);
    Up(0, 2);
    EXPECT_FALSE(Alive("First"));
    EXPECT_TRUE(second->gameObject()->activeSelf());
    Frame();
    Frame();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(hand->transform()->position().x, 0) << "the hand restarts from the drag's start";
}

TEST_F(DragLesson, AWinEndsTheLessonWithoutWakingTheNextOverTheWonBoard) {
    Tintwell::Managers::GameManager::GameSuccess();
    Frame();
    Frame();
    EXPECT_FALSE(Alive("First"));
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_FALSE(hand->activeSelf());
}

}  // namespace

namespace {

class ColourMixSetUp : public gametest::BoardTest {};

TEST_F(ColourMixSetUp, WithOneCircleTheScriptSaysSoAndHidesItsPointer) {
    Write(
        "tutorials/Mix.json",
        R"({"type": "ColorMixTutorial", "firstTarget": [0, 0.5, 2], "secondTarget": [0, 0.5, 2]})");
    const json extra = {{{"id", 10}, {"name", "Pointer"}, {"active", false}},
                        {{"id", 11},
                         {"name", "Tutorial"},
                         {"components",
                          {{{"type", "TutorialPresenter"},
                            {"tutorialObject", 10},
                            {"delegate", "tutorials/Mix.json"}}}}},
                        BirdObject(14, 2, -4, {"Blue"})};
    // A circle and a rectangle: only one shape the script can measure an arrival radius for.
    Load(Scene(json::array({Shape("Circle", {0, 0, -2, 0}, {0.6f, 0.6f}, "Red"),
                            Shape("Rectangle", {1, 0, -3, 0}, {0.5f, 0.5f}, "Blue")}),
               extra));
    engine::LogCapture capture;
    Frame();
    Frame();
    const std::string err = capture.Text();
    EXPECT_NE(err.find("needs two circle shapes"), std::string::npos) << err;
    auto* presenter = engine::FindFirst<Tintwell::Core::Tutorial::TutorialPresenter>();
    ASSERT_NE(presenter, nullptr);
    EXPECT_FALSE(presenter->tutorialObject->gameObject()->activeSelf());
    auto* script = dynamic_cast<Tintwell::Core::Tutorial::ColorMixTutorial*>(presenter->delegate);
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script->Stage(), "");
    // The board plays on; moving the circle onto the target touches no missing shape.
    Down(0, -2);
    MoveTo(0, 2);
    Up(0, 2);
    EXPECT_STREQ(script->Stage(), "");
}

}  // namespace
