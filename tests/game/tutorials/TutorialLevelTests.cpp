// The tutorial levels as shipped, played through the scripted-input path the bot uses: each
// lesson shows its hand, ends only by the gesture it teaches, hands over to the next, never
// leaves the board frozen, and the level can still be won. Also the bird hints of a puzzle level
// and the camera staying put while a shape over a bird is dragged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/DraggableVenn.h"
#include "game/board/GameController.h"
#include "game/camera/CameraController.h"
#include "game/economy/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/RetryOnButtonClick.h"
#include "game/shop/EconomyData.h"
#include "game/shop/EconomyManager.h"
#include "game/shop/PurchasableButton.h"
#include "game/shop/RainbowButton.h"
#include "game/shop/ShapeReRoller.h"
#include "game/shop/ShapeReSetter.h"
#include "game/targets/Bird.h"
#include "game/targets/HintController.h"
#include "game/tutorials/ButtonTutorial.h"
#include "game/tutorials/LessonCaption.h"
#include "game/tutorials/MatchTutorial.h"
#include "game/tutorials/ScriptedTutorials.h"
#include "game/tutorials/Tutorial.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/ShippedGame.h"

using namespace Tintwell;
using namespace Tintwell::Core;
using Tintwell::Core::Tutorial::ColorMixTutorial;
using Tintwell::Core::Tutorial::DragTutorial;
using Tintwell::Core::Tutorial::MatchTutorial;
using Tintwell::Core::Tutorial::TutorialPresenter;
using Tintwell::Managers::GameManager;
using json = nlohmann::json;

namespace {

const std::string Content = std::string(TW_SOURCE_DIR) + "/content";

class ShippedLevels : public testsupport::ShippedGameTest {
protected:
    void Load(const std::string& level) {
        for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
            if (engine::SceneManager::GetScenePathByBuildIndex(i) == "scenes/" + level + ".json") {
                ASSERT_TRUE(engine::SceneManager::LoadScene(i));
                Frames(3);  // the load, the first frame (Start), one more
                return;
            }
        FAIL() << level << " is not in build.json";
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 60.0f);
    }
    // The level's shipped solution: its moves (drags and taps), without the final tap on the
    // win panel and the quit.
    static std::vector<json> Moves(const std::string& level) {
        std::ifstream in(Content + "/solutions/" + level + ".json");
        const json script = json::parse(in);
        std::vector<json> moves;
        for (const json& step : script["steps"])
            if (step.contains("drag") || step.contains("tap")) moves.push_back(step);
        moves.pop_back();  // the next button
        return moves;
    }
    // Plays steps (in the solution's spaces) from the next frame on, then lets the board settle.
    static void Play(std::vector<json> steps) {
        const int first = steps.front()["frame"].get<int>();
        for (json& s : steps) s["frame"] = s["frame"].get<int>() - first;
        json script = {{"space", "board"}, {"steps", steps}};
        std::string error;
        ASSERT_TRUE(engine::InputScript::Parse(script.dump(), "moves.json", &error)) << error;
        while (!engine::InputScript::finished()) Frames(1);
        Frames(10);
    }
    static void Play(const json& step) { Play(std::vector<json>{step}); }
    static json Drag(engine::Vector2 from, engine::Vector2 to) {
        return {{"frame", 0},
                {"space", "board"},
                {"drag", {{"from", {from.x, from.y}}, {"to", {to.x, to.y}}, {"frames", 12}}}};
    }
    static json Tap(engine::Vector2 at) {
        return {{"frame", 0}, {"space", "board"}, {"tap", {{"at", {at.x, at.y}}}}};
    }
    static engine::Vector2 BoardOf(const engine::Transform* t) {
        const engine::Vector3 p = t->position();
        return {p.x, p.z};
    }
    static bool Won() { return engine::FindFirst<GameController>()->BirdsInScene().empty(); }
    static std::string Behaviour() { return engine::FindFirst<GameController>()->BehaviourName(); }
    static bool Alive(const engine::Component* c) { return c && !c->IsDestroyed(); }
};

TEST_F(ShippedLevels, TheDragScriptLoopsItsHandUntilTheWinAndLeavesNothingSubscribedBehind) {
    Load("TutorialLevel01");
    auto* presenter = engine::FindFirst<TutorialPresenter>();
    ASSERT_NE(presenter, nullptr);
    auto* script = dynamic_cast<DragTutorial*>(presenter->delegate);
    ASSERT_NE(script, nullptr);
    engine::GameObject* hand = presenter->tutorialObject->gameObject();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(script->tutorialSequence.IsActive());
    const int subscribers = GameManager::onLevelSuccess.Count();

    // Left without a win: the shared script lets go of the pointer and the win. Played again:
    // one subscription, not two.
    Load("TutorialLevel02");
    EXPECT_EQ(script->pointer(), nullptr);
    Play(Moves("TutorialLevel02"));  // a win elsewhere reaches no pointer of the scene that went
    ASSERT_TRUE(Won());
    // That win stored its bird under the same shown level as the next load; the retry
    // clears it.
    Tintwell::UI::RetryOnButtonClick::onRetry.Invoke();
    Load("TutorialLevel01");
    EXPECT_EQ(GameManager::onLevelSuccess.Count(), subscribers);
    presenter = engine::FindFirst<TutorialPresenter>();
    hand = presenter->tutorialObject->gameObject();
    ASSERT_EQ(script->pointer(), presenter->tutorialObject);

    // A tap on the bird is not the lesson; only the win ends the loop.
    Play(Tap(BoardOf(engine::FindFirst<Bird>()->transform())));
    EXPECT_TRUE(hand->activeSelf());
    Play(Moves("TutorialLevel01"));
    ASSERT_TRUE(Won());
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(script->pointer(), nullptr);
    EXPECT_FALSE(script->tutorialSequence.IsActive());
}

TEST_F(ShippedLevels, TheColourMixPointerMovesOnOnlyWhenTheFirstCircleReachesItsTarget) {
    Load("TutorialLevel02");
    auto* presenter = engine::FindFirst<TutorialPresenter>();
    auto* script = dynamic_cast<ColorMixTutorial*>(presenter->delegate);
    ASSERT_NE(script, nullptr);
    engine::GameObject* pointer = presenter->tutorialObject->gameObject();
    EXPECT_TRUE(pointer->activeSelf());
    EXPECT_STREQ(script->Stage(), "first");

    const std::vector<json> moves = Moves("TutorialLevel02");
    ASSERT_EQ(moves.size(), 2u);
    // The second circle onto the bird first: nothing moves on.
    Play(moves[1]);
    EXPECT_STREQ(script->Stage(), "first");
    EXPECT_FALSE(Won());
    const json& back = moves[1]["drag"];
    Play(Drag({back["to"][0], back["to"][1]}, {back["from"][0], back["from"][1]}));
    // The first circle: the pointer moves to the second as soon as it arrives, before the
    // finger lifts.
    const json& d = moves[0]["drag"];
    std::string error;
    json held = {{"space", "board"},
                 {"steps",
                  {{{"frame", 0}, {"down", {{"finger", 0}, {"at", d["from"]}}}},
                   {{"frame", 5}, {"move", {{"finger", 0}, {"at", d["to"]}}}},
                   {{"frame", 20}, {"up", {{"finger", 0}}}}}}};
    ASSERT_TRUE(engine::InputScript::Parse(held.dump(), "held.json", &error)) << error;
    while (engine::InputScript::frame() < 10) Frames(1);
    EXPECT_STREQ(script->Stage(), "second") << "switches while the shape is still held";
    while (!engine::InputScript::finished()) Frames(1);
    Frames(5);

    Play(moves[1]);
    EXPECT_STREQ(script->Stage(), "");
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_TRUE(Won());
}

TEST_F(ShippedLevels, TheColourMixArrivalReachesATenthBeyondTheCirclesPickRadius) {
    // Drops short of the first target along the way in, so the drag never passes nearer; the
    // distance in the circle's pick radii.
    const struct {
        float off;
        const char* stage;
    } cases[] = {{0.9f, "second"}, {1.2f, "first"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.off);
        Load("TutorialLevel02");
        auto* script =
            dynamic_cast<ColorMixTutorial*>(engine::FindFirst<TutorialPresenter>()->delegate);
        ASSERT_NE(script, nullptr);
        // The script takes the circles in the order the scene search gives them.
        const DraggableVenn* first = engine::FindAll<DraggableVenn>().front();
        const float radius = first->GetComponent<engine::SphereCollider>()->radius;
        const engine::Vector2 from = BoardOf(first->TransForm());
        const engine::Vector2 target{script->firstTarget.x, script->firstTarget.z};
        const engine::Vector2 in = from - target;
        Play(Drag(from, target + in * (c.off * radius / in.Length())));
        EXPECT_STREQ(script->Stage(), c.stage);
    }
}

TEST_F(ShippedLevels, TheTapLessonEndsOnlyByAHintAndHandsOverToTheDragLesson) {
    Load("TutorialLevel03");
    auto* hold = engine::FindFirst<Tintwell::HoldTutorial>();
    ASSERT_NE(hold, nullptr);
    Tintwell::Tutorial* drag = hold->nextTutorial;
    ASSERT_NE(drag, nullptr);
    engine::GameObject* hand = hold->hand->gameObject();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FALSE(drag->gameObject()->activeSelf());

    // Dragging the yellow circle about is no tap on a bird.
    auto* controller = engine::FindFirst<GameController>();
    const engine::Vector2 yellow = BoardOf(controller->Draggables()[1]->TransForm());
    Play(Drag(yellow, {yellow.x + 1.5f, yellow.y + 1.5f}));
    EXPECT_TRUE(Alive(hold));

    // The tap on the bird: its hint opens with one dot per recipe colour, the tap lesson goes
    // and the drag lesson shows the hand again on its first frame.
    const std::vector<json> moves = Moves("TutorialLevel03");
    Play(moves[0]);
    auto* presenter = engine::FindFirst<HintPresenter>();
    ASSERT_NE(presenter, nullptr);
    EXPECT_TRUE(presenter->isOpen());
    EXPECT_EQ(presenter->ColorCount(), 2);
    EXPECT_EQ(presenter->gameObject()->transform()->GetChild(0)->childCount(), 2);
    EXPECT_EQ(engine::FindFirst<Tintwell::HoldTutorial>(), nullptr);
    ASSERT_TRUE(drag->gameObject()->activeSelf());
    EXPECT_TRUE(hand->activeSelf());

    // Another tap, and a drop away from the marker, do not end the drag lesson...
    Play(moves[0]);
    const engine::Vector2 red = BoardOf(controller->Draggables()[0]->TransForm());
    Play(Drag(red, {red.x, red.y + 0.9f}));
    EXPECT_TRUE(Alive(drag));
    // ...a drop on the marker does, after a press on a shape at any time before.
    Play(Drag({red.x, red.y + 0.9f}, BoardOf(drag->transform())));
    EXPECT_FALSE(Alive(drag));
    EXPECT_FALSE(hand->activeSelf());

    Play(moves.back());
    EXPECT_TRUE(Won());
}

TEST_F(ShippedLevels, ABoughtRainbowDroppedOnTheMarkerDoesNotEndTheDragLesson) {
    Load("TutorialLevel03");
    Tintwell::Tutorial* drag = engine::FindFirst<HoldTutorial>()->nextTutorial;
    Play(Moves("TutorialLevel03")[0]);  // the tap lesson ends; the drag lesson takes over
    ASSERT_TRUE(Alive(drag) && drag->gameObject()->activeSelf());

    // The rainbow button, shown as a later lesson would, and bought.
    engine::FindFirst<Tintwell::UI::RainbowButton>(true)->gameObject()->SetActive(true);
    Play(json{{"frame", 0}, {"tap", {{"on", "Rainbow Button"}}}});
    ASSERT_EQ(DraggableRainbow::Active().size(), 1u);
    // Held near its edge away from the marker and carried until the finger is over the marker,
    // the rainbow stops short of covering the bird there: a win would end the lesson by itself.
    const engine::Vector2 marker = BoardOf(drag->transform());
    const engine::Vector2 at = BoardOf(DraggableRainbow::Active().front()->TransForm());
    const float edge = DraggableRainbow::Active().front()->Radius() - 0.2f;
    Play(Drag({at.x, at.y - edge}, marker));
    ASSERT_FALSE(Won());
    EXPECT_NEAR(BoardOf(DraggableRainbow::Active().front()->TransForm()).y, marker.y + edge, 0.05f);
    EXPECT_TRUE(Alive(drag)) << "a rainbow is no shape of the board";
}

TEST_F(ShippedLevels, TheMatchPanelOpensAtASoftMatchAndAnEarlierWaitCannotCloseItEarly) {
    Load("TutorialLevel04");
    auto* lesson = engine::FindFirst<MatchTutorial>();
    ASSERT_NE(lesson, nullptr);
    engine::GameObject* panel = lesson->softMatchPanel;
    EXPECT_FALSE(panel->activeSelf());

    const std::vector<json> moves = Moves("TutorialLevel04");
    Play(moves[0]);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(lesson->matchSliderTween.IsActive());
    Frames(20);  // the panel is open and waits

    // A second soft match after the first opening has finished reopens the panel; the first
    // match's wait would close it before the second pulse ends.
    const float pulse = lesson->sliderTweenDuration * static_cast<float>(lesson->sliderLoopCount);
    lesson->SoftMatch();
    const int frames = static_cast<int>(pulse * 60) - 3;
    Frames(frames);
    EXPECT_TRUE(panel->activeSelf()) << "still open just before the second pulse ends";
    Frames(20);
    EXPECT_FALSE(panel->activeSelf());

    Play(moves[1]);
    EXPECT_TRUE(Won());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ShippedLevels, TheMatchPanelClosesWhenTheBarsPulseEnds) {
    Load("TutorialLevel04");
    auto* lesson = engine::FindFirst<MatchTutorial>();
    ASSERT_NE(lesson, nullptr);
    const int pulse = static_cast<int>(std::lround(
        lesson->sliderTweenDuration * static_cast<float>(lesson->sliderLoopCount) * 60));
    const int panel = static_cast<int>(std::lround(lesson->panelActivationDuration * 60));
    ASSERT_GT(panel, 4) << "the level's panel animation is too short to tell a late close";
    GameController::onSoftMatch.Invoke();
    Frames(pulse - 2);
    EXPECT_TRUE(lesson->softMatchPanel->activeSelf()) << "closed before the pulse ended";
    Frames(4);
    EXPECT_FALSE(lesson->softMatchPanel->activeSelf()) << "still open after the pulse ended";
}

TEST_F(ShippedLevels, TheRainbowButtonAppearsAtASoftMatchAndItsHandEndsOnlyByThePurchase) {
    Load("TutorialLevel05");
    auto* lesson = engine::FindFirst<Tintwell::ButtonTutorial>(true);
    ASSERT_NE(lesson, nullptr);
    engine::GameObject* button = lesson->transform()->parent()->gameObject();
    EXPECT_FALSE(button->activeInHierarchy());

    const std::vector<json> moves = Moves("TutorialLevel05");
    ASSERT_EQ(moves.size(), 3u);
    Play(moves[0]);
    EXPECT_TRUE(button->activeInHierarchy());
    EXPECT_TRUE(lesson->gameObject()->activeInHierarchy());
    EXPECT_TRUE(lesson->tutorialSequence.IsActive());
    EXPECT_EQ(Behaviour(), "SelectDraggable") << "the rainbow lesson does not freeze the board";

    Play(moves[1]);  // the purchase
    EXPECT_FALSE(Alive(lesson));
    ASSERT_EQ(DraggableRainbow::Active().size(), 1u);

    // Next, a hand drags the rainbow from where it lies onto the bird nothing covers yet.
    auto* drag = engine::FindFirst<RainbowDragTutorial>();
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(drag->hand->gameObject()->activeSelf());
    const engine::Vector2 rainbow = BoardOf(DraggableRainbow::Active().front()->TransForm());
    EXPECT_NEAR(drag->firstPosition.x, rainbow.x, 1e-3f);
    EXPECT_NEAR(drag->firstPosition.z, rainbow.y, 1e-3f);
    const Bird* uncovered = nullptr;
    for (const Bird* b : engine::FindAll<Bird>())
        if (!b->CurrentlyMatched()) uncovered = b;
    ASSERT_NE(uncovered, nullptr);
    EXPECT_NEAR(drag->secondPosition.x, BoardOf(uncovered->transform()).x, 1e-3f);
    EXPECT_NEAR(drag->secondPosition.z, BoardOf(uncovered->transform()).y, 1e-3f);
    // Done as shown, it wins the level and the hand goes.
    Play(Drag(rainbow, BoardOf(uncovered->transform())));
    EXPECT_TRUE(Won());
    EXPECT_FALSE(drag->hand->gameObject()->activeSelf());
}

TEST_F(ShippedLevels, OnARetryTheRainbowLessonSkipsAButtonThePlayerCannotPayFor) {
    Load("TutorialLevel05");
    Play(Moves("TutorialLevel05"));  // the rainbow bought at its first price, the level won
    ASSERT_TRUE(Won());
    Tintwell::UI::RetryOnButtonClick::onRetry.Invoke();
    Load("TutorialLevel05");
    auto* shop = engine::FindFirst<Tintwell::UI::RainbowButton>(true);
    auto* lesson = engine::FindFirst<ButtonTutorial>(true);
    ASSERT_NE(lesson, nullptr);
    Play(Moves("TutorialLevel05")[0]);
    ASSERT_TRUE(shop->gameObject()->activeInHierarchy());
    ASSERT_FALSE(shop->CheckPurchasable()) << "the price rose past the balance";
    EXPECT_FALSE(Alive(lesson) && lesson->tutorialSequence.IsActive())
        << "the hand loops over a button that cannot be pressed";
    EXPECT_EQ(Behaviour(), "SelectDraggable");
}

TEST_F(ShippedLevels, AWinWhileAButtonHandLoopsHidesItAndLeavesTheBoardFree) {
    Load("TutorialLevel05");
    auto* lesson = engine::FindFirst<Tintwell::ButtonTutorial>(true);
    const std::vector<json> moves = Moves("TutorialLevel05");
    Play(moves[0]);
    ASSERT_TRUE(lesson->gameObject()->activeInHierarchy());
    Play(moves[2]);
    ASSERT_TRUE(Won());
    EXPECT_FALSE(lesson->gameObject()->activeInHierarchy());
    EXPECT_EQ(Behaviour(), "SelectDraggable");
}

TEST_F(ShippedLevels, AHardMatchFreezesTheBoardUntilTheShownButtonIsBoughtAndOnlyThen) {
    Load("TutorialLevel06");
    auto* lesson = engine::FindFirst<Tintwell::ButtonTutorial>(true);
    ASSERT_NE(lesson, nullptr);
    engine::GameObject* button = lesson->transform()->parent()->gameObject();
    auto* controller = engine::FindFirst<GameController>();
    const std::vector<json> moves = Moves("TutorialLevel06");
    ASSERT_EQ(moves.size(), 3u);

    const float restScale = button->transform()->localScale().x;
    Play(moves[0]);  // the first bird is solved
    EXPECT_TRUE(button->activeInHierarchy());
    EXPECT_EQ(Behaviour(), "") << "the board waits for the button";
    // ...and the button shows it is what the board waits for.
    EXPECT_TRUE(lesson->pulsing());
    Frames(15);
    EXPECT_GT(button->transform()->localScale().x, restScale + 0.01f);
    // A drag now moves nothing.
    engine::Transform* blue = controller->Draggables()[1]->TransForm();
    const engine::Vector2 before = BoardOf(blue);
    Play(Drag(before, {before.x, before.y + 2}));
    EXPECT_EQ(BoardOf(blue), before);
    EXPECT_TRUE(Alive(lesson));

    Play(moves[1]);  // the reset button: shapes back, the lesson gone, the board free
    EXPECT_FALSE(Alive(lesson));
    EXPECT_EQ(Behaviour(), "SelectDraggable");
    EXPECT_EQ(button->transform()->localScale().x, restScale) << "the pulse stopped at rest";

    Play(moves[2]);  // the second hard match does not freeze again
    EXPECT_TRUE(Won());
    EXPECT_EQ(Behaviour(), "SelectDraggable");
    // After the win the board still evaluates drops, with no bird left: no freeze, no button.
    EXPECT_FALSE(button->activeSelf());
    Play(Drag(BoardOf(blue), {0, 0}));
    EXPECT_EQ(Behaviour(), "SelectDraggable");
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(ShippedLevels, AButtonLessonNoPressCanEndNeverFreezesTheBoard) {
    Load("TutorialLevel06");
    // As if the button were wired for a puzzle level: its presses never reach the lesson.
    engine::FindFirst<Tintwell::UI::ShapeReSetter>(true)->isTutorialLevel = false;
    engine::LogCapture capture;
    Play(Moves("TutorialLevel06")[0]);
    const std::string err = capture.Text();
    EXPECT_EQ(Behaviour(), "SelectDraggable");
    EXPECT_NE(err.find("isTutorialLevel"), std::string::npos) << err;
    EXPECT_EQ(engine::FindFirst<Tintwell::ButtonTutorial>(), nullptr) << "the hand is not shown";
}

// The frozen board of the reset lesson, chained on to a second lesson when the reset button is
// pressed: the board stays frozen only for a button lesson a press can end, and is freed for any
// other.
TEST_F(ShippedLevels, AFrozenBoardPassesOnlyToAChainedLessonAPressCanEnd) {
    const struct {
        const char* what;
        bool hand;         // the next object holds a button lesson (under the re-roll button)
        bool wired;        // the re-roll button reports presses to lessons
        int priceRises;    // re-roll purchases made before: each raises its price
        bool stillFrozen;  // after the reset is bought
    } cases[] = {
        {"payable", true, true, 0, true},
        {"unpayable", true, true, 100, false},
        {"unwired", true, false, 0, false},
        {"no button lesson", false, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::OpenShippedGame();
        for (int i = 0; i < c.priceRises; ++i)
            Tintwell::Managers::EconomyManager::RerollShapeEconomyData().IncreaseLevel();
        Load("TutorialLevel06");
        auto* first = engine::FindFirst<ButtonTutorial>(true);
        auto* reroll = engine::FindFirst<Tintwell::UI::ShapeReRoller>(true);
        ASSERT_TRUE(first && reroll);
        reroll->isTutorialLevel = c.wired;  // read when the button is first switched on
        reroll->gameObject()->SetActive(true);
        engine::GameObject* next = engine::GameObject::Create("Second Lesson");
        next->SetActive(false);
        next->transform()->SetParent(reroll->transform(), false);
        if (c.hand) next->AddComponent<ButtonTutorial>();
        first->nextTutorial = next;

        const std::vector<json> moves = Moves("TutorialLevel06");
        Play(moves[0]);
        ASSERT_EQ(Behaviour(), "") << "the hard match froze the board";
        const int price =
            Tintwell::Managers::EconomyManager::RerollShapeEconomyData().RequiredMoneyToNextLevel();
        ASSERT_EQ(engine::FindFirst<CoinManager>()->TotalCoins() >= price, c.priceRises == 0)
            << "the re-roll's price " << price;
        testing::internal::CaptureStderr();  // the unwired lesson says why it is not shown
        Play(moves[1]);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(Alive(first));
        EXPECT_EQ(Behaviour(), c.stillFrozen ? "" : "SelectDraggable");
        if (!c.stillFrozen) continue;
        Play(json{{"frame", 0}, {"tap", {{"on", "Re-roll Button"}}}});
        EXPECT_EQ(Behaviour(), "SelectDraggable") << "the second lesson's press frees it";
    }
}

TEST_F(ShippedLevels, AButtonLessonSwitchedOffWhileItHoldsTheBoardFreesIt) {
    Load("TutorialLevel06");
    auto* lesson = engine::FindFirst<ButtonTutorial>(true);
    Play(Moves("TutorialLevel06")[0]);
    ASSERT_EQ(Behaviour(), "");
    lesson->transform()->parent()->gameObject()->SetActive(false);  // its button hidden
    EXPECT_EQ(Behaviour(), "SelectDraggable");
}

TEST_F(ShippedLevels, LeavingALevelMidLessonSwitchesNoLessonOnInTheDyingScene) {
    // The tap lesson is showing; its drag lesson waits, switched off. Leaving the level destroys
    // the tap lesson, which must not wake the drag lesson (it would subscribe to the win and
    // outlive its scene).
    Load("TutorialLevel03");
    ASSERT_NE(engine::FindFirst<Tintwell::HoldTutorial>(), nullptr);
    const int subscribers = GameManager::onLevelSuccess.Count();
    Load("TutorialLevel01");
    EXPECT_EQ(engine::FindFirst<Tintwell::Tutorial>(true), nullptr);
    EXPECT_LE(GameManager::onLevelSuccess.Count(), subscribers);
    // A win in the next level calls only live listeners (the sanitizer build catches the rest).
    Play(Moves("TutorialLevel01"));
    EXPECT_TRUE(Won());
}

// ---- what a new player reads and sees -------------------------------------------------------

// Each lesson walked by its shipped solution: after each move, the caption step it shows (the
// number of steps once the lesson's captions are done, and the caption hidden).
struct LessonWalk {
    const char* level;
    std::vector<size_t> stepAfterMove;
};
const LessonWalk Walks[] = {
    {"TutorialLevel01", {1}},        // the drag wins
    {"TutorialLevel02", {1, 2}},     // the blue circle, then the yellow
    {"TutorialLevel03", {1, 1, 2}},  // the tap, then red and blue
    {"TutorialLevel04", {0, 1}},     // one caption until both birds are covered
    {"TutorialLevel05", {1, 2, 3}},  // a bird covered, the rainbow bought, the win
    {"TutorialLevel06", {1, 2, 3}},  // a bird solved, the reset pressed, the win
};

// Where on screen (pixels, y up) a user-interface element's rectangle lies.
engine::Rect ScreenBox(const engine::RectTransform* rt) {
    return ButtonTutorial::ScreenBox(rt);
}
engine::Rect Union(engine::Rect a, engine::Rect b) {
    const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}
bool Overlap(engine::Rect a, engine::Rect b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
           b.yMin() < a.yMax();
}
std::string Describe(engine::Rect r) {
    return "[" + std::to_string(r.xMin()) + ", " + std::to_string(r.yMin()) + " .. " +
           std::to_string(r.xMax()) + ", " + std::to_string(r.yMax()) + "]";
}
// The words of a label as laid out, on screen.
engine::Rect WordsOnScreen(engine::Text* text) {
    EXPECT_TRUE(text->Layout());
    const auto* rt = dynamic_cast<const engine::RectTransform*>(text->transform());
    const engine::Rect r = rt->rect();
    const engine::Rect box = ScreenBox(rt);
    bool first = true;
    engine::Rect words;
    for (const engine::GlyphQuad& q : text->layout().quads()) {
        const engine::Rect g{box.x + (q.rect.x - r.x) / r.width * box.width,
                             box.y + (q.rect.y - r.y) / r.height * box.height,
                             q.rect.width / r.width * box.width,
                             q.rect.height / r.height * box.height};
        words = first ? g : Union(words, g);
        first = false;
    }
    return words;
}
// A round thing on the board (a shape's or a bird's pick circle), on screen.
engine::Rect DiscOnScreen(const engine::GameObject* object) {
    const auto* sphere = object->GetComponent<engine::SphereCollider>();
    EXPECT_NE(sphere, nullptr) << object->name();
    const engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 at = object->transform()->position();
    const float r = sphere ? sphere->radius * object->transform()->localScale().x : 0;
    const engine::Vector3 c = cam->WorldToScreenPoint(at);
    const engine::Vector3 e = cam->WorldToScreenPoint(at + engine::Vector3{r, 0, 0});
    const float px = std::abs(e.x - c.x);
    return {c.x - px, c.y - px, 2 * px, 2 * px};
}
engine::Rect ScreenRect() {
    return {0, 0, static_cast<float>(engine::Screen::width),
            static_cast<float>(engine::Screen::height)};
}
bool Inside(engine::Rect inner, engine::Rect outer) {
    return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() &&
           inner.yMin() >= outer.yMin() && inner.yMax() <= outer.yMax();
}

const struct {
    int w, h;
} BigScreens[] = {{1080, 2340}, {1920, 1080}};

TEST_F(ShippedLevels, ALessonCaptionStaysThroughTouchesUntilItsStepIsDone) {
    for (const LessonWalk& walk : Walks) {
        SCOPED_TRACE(walk.level);
        testsupport::OpenShippedGame();
        Load(walk.level);
        auto* caption = engine::FindFirst<LessonCaption>();
        ASSERT_NE(caption, nullptr);
        const std::vector<json> moves = Moves(walk.level);
        ASSERT_EQ(moves.size(), walk.stepAfterMove.size());
        size_t step = 0;
        for (size_t i = 0; i < moves.size(); ++i) {
            SCOPED_TRACE("move " + std::to_string(i));
            // A touch that is not the step, on bare board, leaves the caption as it was.
            Play(Tap({2.4f, -3.6f}));
            EXPECT_EQ(caption->step(), step);
            EXPECT_TRUE(caption->showing());
            Play(moves[i]);
            step = walk.stepAfterMove[i];
            EXPECT_EQ(caption->step(), step);
            EXPECT_EQ(caption->showing(), step < caption->steps.size());
        }
        EXPECT_FALSE(caption->showing()) << "the win hides the last caption";
    }
}

TEST_F(ShippedLevels, EveryLessonCaptionFitsTheScreenAtEveryStep) {
    for (const auto& size : BigScreens) {
        for (const LessonWalk& walk : Walks) {
            SCOPED_TRACE(std::string(walk.level) + " at " + std::to_string(size.w) + "x" +
                         std::to_string(size.h));
            testsupport::OpenShippedGame(size.w, size.h);
            Load(walk.level);
            auto* caption = engine::FindFirst<LessonCaption>();
            ASSERT_NE(caption, nullptr);
            auto* text = caption->GetComponent<engine::Text>();
            const std::vector<json> moves = Moves(walk.level);
            for (size_t i = 0; i <= moves.size() && caption->showing(); ++i) {
                const engine::Rect words = WordsOnScreen(text);
                EXPECT_TRUE(Inside(words, ScreenRect()))
                    << '"' << text->text() << "\" lies at " << Describe(words);
                if (i < moves.size()) Play(moves[i]);
            }
        }
    }
}

TEST_F(ShippedLevels, AShopHandPointsAtItsButtonWithoutCoveringItsName) {
    for (const auto& size : BigScreens)
        for (const char* level : {"TutorialLevel05", "TutorialLevel06"}) {
            SCOPED_TRACE(std::string(level) + " at " + std::to_string(size.w) + "x" +
                         std::to_string(size.h));
            testsupport::OpenShippedGame(size.w, size.h);
            Load(level);
            auto* lesson = engine::FindFirst<ButtonTutorial>(true);
            ASSERT_NE(lesson, nullptr);
            Play(Moves(level)[0]);  // the button and its hand appear
            ASSERT_TRUE(lesson->gameObject()->activeInHierarchy());
            engine::GameObject* button = lesson->transform()->parent()->gameObject();
            engine::Text* name = nullptr;
            for (engine::Transform* child : button->transform()->children())
                if (child->gameObject()->name() == "Label")
                    name = child->gameObject()->GetComponent<engine::Text>();
            ASSERT_NE(name, nullptr);
            const auto* nameRect = dynamic_cast<const engine::RectTransform*>(name->transform());
            std::vector<engine::Image*> parts;
            lesson->gameObject()->GetComponentsInChildren(parts);
            ASSERT_FALSE(parts.empty());
            // Through a whole press loop, every pose.
            const int loop = static_cast<int>(std::lround(lesson->rotDuration * 2 * 60));
            for (int f = 0; f < loop + 2; ++f) {
                engine::Rect hand = ScreenBox(
                    dynamic_cast<const engine::RectTransform*>(parts.front()->transform()));
                for (const engine::Image* part : parts)
                    hand = Union(hand, ScreenBox(dynamic_cast<const engine::RectTransform*>(
                                           part->transform())));
                const engine::Rect label = ScreenBox(nameRect);
                ASSERT_FALSE(Overlap(hand, label))
                    << "frame " << f << ": the hand " << Describe(hand) << " covers the name "
                    << Describe(label);
                ASSERT_TRUE(Inside(hand, ScreenRect())) << "frame " << f << ": " << Describe(hand);
                for (const auto* other : engine::FindAll<Tintwell::UI::PurchasableButton>()) {
                    if (other->gameObject() == button) continue;
                    const engine::Rect shown = ScreenBox(
                        dynamic_cast<const engine::RectTransform*>(other->transform()));
                    ASSERT_FALSE(Overlap(hand, shown))
                        << "frame " << f << ": the hand covers " << other->gameObject()->name();
                }
                Frames(1);
            }
        }
}

TEST_F(ShippedLevels, ADragHandHidesWhileThePlayerHoldsAShapeAndComesBackIfTheStepIsNotDone) {
    const struct {
        const char* level;
        size_t movesFirst;  // solution moves played before, to reach the hand's step
        bool rainbow;       // the held thing is the bought rainbow, not the first shape
    } cases[] = {
        {"TutorialLevel01", 0, false},  // the drag script
        {"TutorialLevel02", 0, false},  // the colour-mix pointer
        {"TutorialLevel03", 1, false},  // the drag lesson after the tap
        {"TutorialLevel05", 2, true},   // the rainbow's drag after the purchase
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        testsupport::OpenShippedGame();
        Load(c.level);
        const std::vector<json> moves = Moves(c.level);
        for (size_t i = 0; i < c.movesFirst; ++i) Play(moves[i]);
        // The hand of the step now showing: the one of the scene that is active.
        engine::GameObject* hand = nullptr;
        for (auto* t : engine::FindAll<engine::Canvas>())
            if (t->gameObject()->name().find("Hand") != std::string::npos &&
                t->gameObject()->activeInHierarchy())
                hand = t->gameObject();
        ASSERT_NE(hand, nullptr);
        const engine::Transform* held =
            c.rainbow ? DraggableRainbow::Active().front()->TransForm()
                      : engine::FindFirst<GameController>()->Draggables()[0]->TransForm();
        const engine::Vector2 at = BoardOf(held);
        const json hold = {{"space", "board"},
                           {"steps",
                            {{{"frame", 0}, {"down", {{"finger", 0}, {"at", {at.x, at.y}}}}},
                             {{"frame", 3},
                              {"move", {{"finger", 0}, {"at", {at.x - 0.6f, at.y - 0.6f}}}}},
                             {{"frame", 40}, {"up", {{"finger", 0}}}}}}};
        std::string error;
        ASSERT_TRUE(engine::InputScript::Parse(hold.dump(), "hold.json", &error)) << error;
        bool shownWhileHeld = false;
        while (!engine::InputScript::finished()) {
            Frames(1);
            const int frame = engine::InputScript::frame();
            if (frame > 3 && frame < 40 && hand->activeSelf()) shownWhileHeld = true;
        }
        EXPECT_FALSE(shownWhileHeld) << "the hand loops on under the finger";
        EXPECT_NEAR(BoardOf(held).x, at.x - 0.6f, 0.05f) << "the shape was not held";
        Frames(5);
        EXPECT_TRUE(hand->activeSelf()) << "the step is not done, the hand comes back";
    }
}

TEST_F(ShippedLevels, TheMatchExplanationCoversNoShapeOrBirdThePlayerNeeds) {
    for (const auto& size : BigScreens) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        testsupport::OpenShippedGame(size.w, size.h);
        Load("TutorialLevel04");
        auto* lesson = engine::FindFirst<MatchTutorial>();
        ASSERT_NE(lesson, nullptr);
        Play(Moves("TutorialLevel04")[0]);
        Frames(static_cast<int>(lesson->panelActivationDuration * 60) + 2);  // fully open
        ASSERT_TRUE(lesson->softMatchPanel->activeSelf());
        const engine::Rect panel = ScreenBox(
            dynamic_cast<const engine::RectTransform*>(lesson->softMatchPanel->transform()));
        EXPECT_TRUE(Inside(panel, ScreenRect())) << Describe(panel);
        std::vector<const engine::GameObject*> needed;
        for (const IDraggable* d : engine::FindFirst<GameController>()->Draggables())
            needed.push_back(d->TransForm()->gameObject());
        for (const Bird* b : engine::FindAll<Bird>()) needed.push_back(b->gameObject());
        for (const engine::GameObject* thing : needed)
            EXPECT_FALSE(Overlap(panel, DiscOnScreen(thing)))
                << thing->name() << " at " << Describe(DiscOnScreen(thing))
                << " under the panel " << Describe(panel);
    }
}

// The first puzzle with a triangle, by its file name: picked by what it holds, since the level
// maker renames levels when the puzzles move.
std::string PuzzleWithATriangle() {
    for (int n = 1; n < 100; ++n) {
        std::string name = (n < 10 ? "Level0" : "Level") + std::to_string(n);
        std::ifstream in(Content + "/scenes/" + name + ".json");
        if (!in) break;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        if (text.find("\"shapeType\": \"Triangle\"") != std::string::npos) return name;
    }
    ADD_FAILURE() << "no puzzle with a triangle";
    return "Level01";
}

TEST_F(ShippedLevels, ATapOnAPuzzleBirdShowsItsRecipeAndAShapeOverABirdDragsWithoutPanning) {
    Load(PuzzleWithATriangle());
    Bird* bird = engine::FindFirst<Bird>();
    ASSERT_NE(bird, nullptr);
    auto* hint = bird->gameObject()->GetComponentInChildren<HintPresenter>(true);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    int shown = 0;
    HintController::onHintShowed.AddFunctor(this, [&] { ++shown; });
    Play(Tap(BoardOf(bird->transform())));
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hint->transform()->GetChild(0)->childCount(), hint->ColorCount());

    // The triangle put on a bird: the bird's round collider stands above its flat one, and
    // dragging it from there must still move the shape, not the view.
    auto* controller = engine::FindFirst<GameController>();
    engine::Transform* shape = nullptr;
    for (auto* d : controller->Draggables())
        if (!shape && controller->Shapes()[static_cast<size_t>(d->ShaderIndex())].shapeType ==
                          ShapeType::Triangle)
            shape = d->TransForm();
    ASSERT_NE(shape, nullptr);
    const engine::Vector2 at = BoardOf(engine::FindAll<Bird>().back()->transform());
    Play(Drag(BoardOf(shape), at));
    ASSERT_NEAR(BoardOf(shape).x, at.x, 0.05f);
    engine::Transform* view = engine::FindFirst<Tintwell::Managers::CameraTarget>()->transform();
    const engine::Vector3 viewBefore = view->position();
    shown = 0;
    Play(Drag(at, {at.x + 0.8f, at.y - 0.8f}));
    EXPECT_EQ(view->position(), viewBefore) << "the camera panned under the dragged shape";
    EXPECT_NEAR(BoardOf(shape).x, at.x + 0.8f, 0.05f);
    EXPECT_NEAR(BoardOf(shape).y, at.y - 0.8f, 0.05f);
}

}  // namespace
