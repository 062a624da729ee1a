// The shop bar on a board scene: prices and pressable states against the wallet, purchases
// that advance and store the ladders, and what each item does to the board (a rainbow under
// the screen centre, colours dealt again, shapes put back into the layout).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/economy/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/shop/EconomyManager.h"
#include "game/shop/RainbowButton.h"
#include "game/shop/ShapeReRoller.h"
#include "game/shop/ShapeReSetter.h"
#include "tests/game/GameFixture.h"

using namespace Tintwell::Core;
using engine::Prefs;
using engine::Vector3;
using engine::Vector4;
using nlohmann::json;
using Tintwell::Managers::EconomyManager;
using Tintwell::UI::PurchasableButton;
using Tintwell::UI::RainbowButton;
using Tintwell::UI::ShapeReRoller;
using Tintwell::UI::ShapeReSetter;

namespace {

// The shop bar along the bottom tenth of the 540 x 960 screen: rainbow, re-roll, reset.
constexpr float BarTop = 96;

class Shop : public gametest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Prefs::UseMemory();
    }

    // Wallet, event system and the three buttons, each with its price label.
    json ShopObjects(bool tutorial = false) {
        Write(layoutPath, layout.dump());
        auto rect = [](float x0, float x1, float y1) {
            return json{{"type", "RectTransform"},    {"anchorMin", {x0, 0}},
                        {"anchorMax", {x1, y1}},      {"pivot", {0.5, 0.5}},
                        {"anchoredPosition", {0, 0}}, {"sizeDelta", {0, 0}}};
        };
        json objects = json::array(
            {{{"id", 60}, {"name", "Wallet"}, {"components", {{{"type", "CoinManager"}}}}},
             {{"id", 61}, {"name", "Event System"}, {"components", {{{"type", "EventSystem"}}}}},
             {{"id", 62},
              {"name", "HUD"},
              {"layer", "UI"},
              {"transform", {{"type", "RectTransform"}}},
              {"components", {{{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}}}}});
        const char* kinds[] = {"RainbowButton", "ShapeReRoller", "ShapeReSetter"};
        for (int i = 0; i < 3; ++i) {
            const int id = 70 + 2 * i;
            json shop = {{"type", kinds[i]},
                         {"button", {{"id", id}, {"component", "Button"}}},
                         {"priceText", {{"id", id + 1}, {"component", "Text"}}},
                         {"isTutorialLevel", tutorial}};
            if (i == 0) shop["rainbowPrefab"] = "assets/templates/Rainbow.json";
            if (i == 2) shop["resetPositionData"] = layoutPath;
            const float x0 = static_cast<float>(i) / 3.0f;
            objects.push_back(
                {{"id", id},
                 {"name", kinds[i]},
                 {"parent", 62},
                 {"layer", "UI"},
                 {"transform", rect(x0, x0 + 1.0f / 3.0f, BarTop / 960.0f)},
                 {"components",
                  {{{"type", "Image"}, {"raycastTarget", true}}, {{"type", "Button"}}, shop}}});
            objects.push_back({{"id", id + 1},
                               {"name", "Price"},
                               {"parent", id},
                               {"layer", "UI"},
                               {"transform", rect(0, 1, 1)},
                               {"components", {{{"type", "Text"}}}}});
        }
        return objects;
    }

    // Loads the board with `shapes` and the shop, then runs the first frame.
    void LoadShop(const json& shapes, json extra = json::array(), bool tutorial = false,
                  const json& controllerFields = json::object()) {
        for (const json& o : ShopObjects(tutorial)) extra.push_back(o);
        Load(Scene(shapes, extra, controllerFields));
        rainbow = engine::FindFirst<RainbowButton>();
        reroller = engine::FindFirst<ShapeReRoller>();
        resetter = engine::FindFirst<ShapeReSetter>();
        wallet = engine::FindFirst<Tintwell::CoinManager>();
        controller = engine::FindFirst<GameController>();
        shaders = engine::FindFirst<ShaderController>();
        ASSERT_TRUE(rainbow && reroller && resetter && wallet && controller && shaders);
        Frame();
    }

    static std::string Price(const PurchasableButton* b) { return b->priceText->text(); }
    static bool Pressable(const PurchasableButton* b) { return b->button->interactable(); }
    Vector4 Slot(int i) { return shaders->GetPositions()[static_cast<size_t>(i)]; }
    std::vector<std::string> SlotColours() {
        std::vector<std::string> names;
        const std::vector<engine::Color> colours = shaders->GetColors();
        for (size_t i = 0; i < controller->Shapes().size(); ++i) {
            const ColorData* c = controller->Shapes()[i].ColorData();
            // The slot must show the record's colour: the board and matching read the slots.
            EXPECT_EQ(colours[i], c->Color()) << "slot " << i;
            names.push_back(c->assetPath());
        }
        return names;
    }
    // Taps the primary finger on a screen point, through the event system.
    void Tap(float x, float y) {
        engine::Input::QueueTouch(engine::Input::RawKind::Down, 0, {x, y});
        Frame();
        engine::Input::QueueTouch(engine::Input::RawKind::Up, 0, {x, y});
        Frame();
    }

    static json TwoShapes() {
        return json::array({Shape("Circle", {-1, 0, 0, 0}, {0.5f, 0}, "Red"),
                            Shape("Circle", {1, 0, 0, 0}, {0.5f, 0}, "Blue")});
    }

    json layout = {{"type", "ResetPositionData"},
                   {"positions", {{-1, 7, 1}, {1, 7, 1}, {-1, 7, -1}, {1, 7, -1}, {9, 0, 9}}},
                   {"origin", {0, 0, 1.25f}}};
    std::string layoutPath = "layouts/Reset.json";  // assets load once per path
    RainbowButton* rainbow = nullptr;
    ShapeReRoller* reroller = nullptr;
    ShapeReSetter* resetter = nullptr;
    Tintwell::CoinManager* wallet = nullptr;
    GameController* controller = nullptr;
    ShaderController* shaders = nullptr;
};

}  // namespace

TEST_F(Shop, FirstLaunchEverythingIsFreeOnceThenTheLaddersClimb) {
    LoadShop(TwoShapes());
    for (const PurchasableButton* b :
         {static_cast<PurchasableButton*>(rainbow), static_cast<PurchasableButton*>(reroller),
          static_cast<PurchasableButton*>(resetter)}) {
        EXPECT_EQ(Price(b), "$0");
        EXPECT_TRUE(Pressable(b));
    }
    EXPECT_EQ(wallet->TotalCoins(), 0);

    rainbow->button->Press();
    reroller->button->Press();
    resetter->button->Press();
    EXPECT_EQ(wallet->TotalCoins(), 0);
    EXPECT_EQ(Price(rainbow), "$100");
    EXPECT_EQ(Price(reroller), "$10");
    EXPECT_EQ(Price(resetter), "$0");
    EXPECT_FALSE(Pressable(rainbow));
    EXPECT_FALSE(Pressable(reroller));
    EXPECT_TRUE(Pressable(resetter));
    EXPECT_EQ(Prefs::GetInt("Rainbow", -1), 1);
    EXPECT_EQ(Prefs::GetInt("RerollShape", -1), 1);
    EXPECT_EQ(Prefs::GetInt("ResetShape", -1), 1);

    // The bought rainbow lies on the board under the centre of the screen, at the held height.
    ASSERT_EQ(DraggableRainbow::Active().size(), 1u);
    const Vector3 at = DraggableRainbow::Active()[0]->TransForm()->position();
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.y, 0.2f, 1e-6f);
    EXPECT_NEAR(at.z, 0, 1e-4f);
    // Presses of unaffordable items do nothing; the free reset keeps counting.
    rainbow->button->Press();
    resetter->button->Press();
    EXPECT_EQ(DraggableRainbow::Active().size(), 1u);
    EXPECT_EQ(Prefs::GetInt("Rainbow", -1), 1);
    EXPECT_EQ(Prefs::GetInt("ResetShape", -1), 2);
}

TEST_F(Shop, PressableStatesFollowEveryWalletChange) {
    Prefs::SetInt("Rainbow", 1);
    Prefs::SetInt("RerollShape", 1);
    Prefs::SetInt("coin", 150);
    LoadShop(TwoShapes());
    EXPECT_EQ(Price(rainbow), "$100");
    EXPECT_EQ(Price(reroller), "$10");

    rainbow->button->Press();
    EXPECT_EQ(wallet->TotalCoins(), 50);
    EXPECT_EQ(Prefs::GetInt("coin", -1), 50);
    EXPECT_EQ(Price(rainbow), "$200");
    EXPECT_FALSE(Pressable(rainbow));
    EXPECT_TRUE(Pressable(reroller));
    EXPECT_EQ(DraggableRainbow::Active().size(), 1u);

    // Called directly while unaffordable, a purchase neither pays nor hands out the item.
    rainbow->Buy();
    EXPECT_EQ(wallet->TotalCoins(), 50);
    EXPECT_EQ(DraggableRainbow::Active().size(), 1u);
    EXPECT_EQ(Prefs::GetInt("Rainbow", -1), 2);

    wallet->TakeCoin(150);  // coins from a match reach every button
    EXPECT_TRUE(Pressable(rainbow));
    EXPECT_TRUE(wallet->SpendCoin(195));
    EXPECT_FALSE(Pressable(reroller));  // 5 left, re-roll costs 10
    EXPECT_TRUE(Pressable(resetter));

    // A switched-off button hears neither the wallet nor its own press.
    reroller->SetEnabled(false);
    wallet->TakeCoin(100);
    EXPECT_FALSE(Pressable(reroller));
    reroller->button->SetInteractable(true);
    reroller->button->Press();
    EXPECT_EQ(wallet->TotalCoins(), 105);
    EXPECT_EQ(Prefs::GetInt("RerollShape", -1), 1);
}

TEST_F(Shop, TutorialLevelsHearOfAPressAfterThePurchase) {
    for (bool tutorial : {true, false}) {
        SCOPED_TRACE(tutorial);
        Prefs::DeleteAll();
        EconomyManager::Reset();
        LoadShop(TwoShapes(), json::array(), tutorial);
        std::vector<int> levelsSeen;
        rainbow->onPurchasableButtonClicked.AddFunctor(this, [&] {
            levelsSeen.push_back(EconomyManager::RainbowEconomyData().CurrentLevel());
            EXPECT_EQ(Price(rainbow), "$100");
        });
        rainbow->button->Press();
        rainbow->button->Press();  // unaffordable now: the button takes no press
        EXPECT_EQ(levelsSeen, tutorial ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST_F(Shop, ReRollDealsTheSameColoursOverShapesThatStayPut) {
    Prefs::SetInt("coin", 100000);
    LoadShop(json::array({Shape("Circle", {-2, 0, 0, 0}, {0.5f, 0}, "Red"),
                          Shape("Rectangle", {0, 0, 0, 0}, {0.5f, 0.5f}, "Red"),
                          Shape("Triangle", {2, 0, 0, 0}, {1, 0}, "Blue")}));
    Down(-2, 0);  // the first shape is dragged away from its authored place
    MoveTo(-2, 3);
    Up(-2, 3);
    const std::vector<Vector4> before = shaders->GetPositions();
    const std::vector<engine::Vector4> sizes = shaders->GetSizes();
    const std::vector<float> kinds = shaders->GetShapeTypes();

    std::set<std::vector<std::string>> arrangements;
    for (int press = 0; press < 30; ++press) {
        reroller->button->Press();
        std::vector<std::string> colours = SlotColours();
        arrangements.insert(colours);
        std::sort(colours.begin(), colours.end());
        EXPECT_EQ(colours,
                  (std::vector<std::string>{"assets/colors/Blue.json", "assets/colors/Red.json",
                                            "assets/colors/Red.json"}));
        EXPECT_EQ(shaders->GetPositions(), before);
        EXPECT_EQ(shaders->GetSizes(), sizes);
        EXPECT_EQ(shaders->GetShapeTypes(), kinds);
    }
    // Three arrangements are possible; thirty deals that never change would be no shuffle.
    EXPECT_GT(arrangements.size(), 1u);
    EXPECT_EQ(Prefs::GetInt("RerollShape", -1), 30);
    EXPECT_EQ(wallet->TotalCoins(), 100000 - 10 * (29 * 30 / 2));
}

TEST_F(Shop, ReRollDealsFromTheSeededRandomSourceSoASeededRunReplays) {
    // Eight shapes of four colours: 2520 arrangements, five deals in a row.
    json shapes = json::array();
    const char* palette[] = {"Red", "Blue", "Yellow", "White"};
    for (int i = 0; i < 8; ++i)
        shapes.push_back(Shape("Circle", {-3.5f + i, 0, 0, 0}, {0.4f, 0}, palette[i % 4]));
    const auto deals = [&](uint32_t seed) {
        Prefs::DeleteAll();
        Prefs::SetInt("coin", 1000);
        EconomyManager::Reset();
        engine::Random::InitState(seed);  // what --seed does at start-up
        LoadShop(shapes);
        std::vector<std::vector<std::string>> seen;
        for (int press = 0; press < 5; ++press) {
            reroller->button->Press();
            seen.push_back(SlotColours());
        }
        return seen;
    };
    const auto first = deals(7);
    EXPECT_EQ(deals(7), first);
    EXPECT_NE(deals(8), first);
}

TEST_F(Shop, ReRollEvaluatesTheBirdsAndCanWinTheLevel) {
    int wins = 0;
    Tintwell::Managers::GameManager::onLevelSuccess.AddFunctor(this, [&] { ++wins; });
    // Both shapes are red, so every deal leaves the bird covered by red alone; nothing has
    // evaluated it yet because no shape was dropped.
    LoadShop(json::array({Shape("Circle", {0, 0, 0, 0}, {1, 0}, "Red"),
                          Shape("Circle", {3, 0, 3, 0}, {0.5f, 0}, "Red")}),
             json::array({BirdObject(90, 0, 0, {"Red"}, 0.3f)}), false,
             {{"hardMatchThreshold", 1}, {"moneyPerColorIngredient", 25}});
    EXPECT_EQ(controller->SolvedBirdCount(), 0);
    reroller->button->Press();
    EXPECT_EQ(controller->SolvedBirdCount(), 1);
    EXPECT_EQ(wallet->TotalCoins(), 25);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(Price(reroller), "$10");
    EXPECT_TRUE(Pressable(reroller));  // paid for by the match it made
}

TEST_F(Shop, ResetPutsTheShapesIntoTheLayoutAndLeavesRainbowsAlone) {
    LoadShop(json::array({Shape("Circle", {-2, 0, 3, 0}, {0.4f, 0}, "Red"),
                          Shape("Circle", {2, 0, 3, 0}, {0.4f, 0}, "Blue"),
                          Shape("Circle", {-2, 0, -3, 0}, {0.4f, 0}, "Yellow"),
                          Shape("Circle", {2, 0, -3, 0}, {0.4f, 0}, "White")}),
             json::array({BirdObject(90, 0, 0, {"Red"}, 0.3f)}), false,
             {{"hardMatchThreshold", 1}, {"moneyPerColorIngredient", 5}});
    rainbow->button->Press();  // a free rainbow under the screen centre
    DraggableRainbow* wildcard = DraggableRainbow::Active().at(0);
    wildcard->Move({0, 0.2f, -4});
    Down(-2, 3);  // the first shape is held once, so it now lies at the held height
    Up(-2, 3);
    const float height = controller->Draggables()[0]->TransForm()->position().y;
    ASSERT_NEAR(height, 0.2f, 1e-6f);

    const Vector3 o{0, 0, 1.25f};  // the layout's origin
    resetter->button->Press();
    const std::vector<Vector3> offsets = {{-1, 7, 1}, {1, 7, 1}, {-1, 7, -1}, {1, 7, -1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vector3 want{o.x + offsets[i].x, height, o.z + offsets[i].z};
        const Vector4 slot = Slot(i);
        EXPECT_NEAR(slot.x, want.x, 1e-4f);
        EXPECT_NEAR(slot.y, want.y, 1e-6f);
        EXPECT_NEAR(slot.z, want.z, 1e-4f);
        EXPECT_EQ(slot.w, 0);
        const Vector3 d = controller->Draggables()[static_cast<size_t>(i)]->TransForm()->position();
        EXPECT_NEAR(d.x, want.x, 1e-4f);
        EXPECT_NEAR(d.y, want.y, 1e-6f);
        EXPECT_NEAR(d.z, want.z, 1e-4f);
    }
    const Vector3 still = wildcard->TransForm()->position();
    EXPECT_NEAR(still.z, -4, 1e-6f);
    // Red now lies at o + (-1, 1); the bird there was not met before the reset.
    EXPECT_EQ(controller->SolvedBirdCount(), 0);
    EXPECT_EQ(Prefs::GetInt("ResetShape", -1), 1);
}

TEST_F(Shop, TheResetLayoutIsAnchoredToTheBoardOnEveryScreenAndAfterThePanAndZoom) {
    // A layout anchored on the board, and an older one that names its origin as a pixel of
    // the 540x960 window it was made in (there the board point (0, 1.25)).
    const json boardOrigin = {{"origin", {0.5f, 0, -1}}};
    const json screenOrigin = {{"originScreenSpace", {270, 600}}};
    struct Case {
        int width, height;
        json origin;
        Vector3 want;
    };
    const Case cases[] = {
        {540, 960, boardOrigin, {0.5f, 0, -1}},    {1080, 2340, boardOrigin, {0.5f, 0, -1}},
        {1920, 1080, boardOrigin, {0.5f, 0, -1}},  {540, 960, screenOrigin, {0, 0, 1.25f}},
        {1080, 1920, screenOrigin, {0, 0, 1.25f}}, {1536, 2048, screenOrigin, {0, 0, 1.25f}},
        {1920, 1080, screenOrigin, {0, 0, 1.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.origin.dump());
        engine::Screen::SetSize(c.width, c.height);
        layout = {{"type", "ResetPositionData"}, {"positions", {{-1, 0, 1}, {1, 0, 1}}}};
        layout.update(c.origin);
        layoutPath = "layouts/Reset" + std::to_string(&c - cases) + ".json";
        EconomyManager::Reset();
        LoadShop(TwoShapes());
        // The player has panned and zoomed before each press.
        engine::Camera* camera = engine::Camera::main();
        for (int press = 0; press < 2; ++press) {
            camera->transform()->SetPosition({0.7f * static_cast<float>(press + 1), 10, -0.4f});
            camera->orthographicSize = 4.0f - static_cast<float>(press);
            resetter->button->Press();
            EXPECT_NEAR(Slot(0).x, c.want.x - 1, 1e-4f);
            EXPECT_NEAR(Slot(0).z, c.want.z + 1, 1e-4f);
            EXPECT_NEAR(Slot(1).x, c.want.x + 1, 1e-4f);
            const Vector3 d = controller->Draggables()[1]->TransForm()->position();
            EXPECT_NEAR(d.x, c.want.x + 1, 1e-4f);
            EXPECT_NEAR(d.z, c.want.z + 1, 1e-4f);
        }
    }
}

TEST_F(Shop, ResetEvaluatesTheBirdsItMovesShapesOnto) {
    // The layout's first place is the bird's point: the reset solves it.
    layout["origin"] = {0, 0, 0};
    layout["positions"] = {{1.5f, 0, 0.5f}, {-3, 0, 3}};
    LoadShop(json::array({Shape("Circle", {-2, 0, 3, 0}, {0.6f, 0}, "Red"),
                          Shape("Circle", {2, 0, 3, 0}, {0.4f, 0}, "Blue")}),
             json::array({BirdObject(90, 1.5f, 0.5f, {"Red"}, 0.3f)}), false,
             {{"hardMatchThreshold", 1}, {"moneyPerColorIngredient", 5}});
    resetter->button->Press();
    EXPECT_EQ(controller->SolvedBirdCount(), 1);
    EXPECT_EQ(wallet->TotalCoins(), 5);
}

TEST_F(Shop, AShortLayoutMovesTheShapesItHasPlacesFor) {
    layout["positions"] = {{-1, 0, 1}, {1, 0, 1}};
    LoadShop(json::array({Shape("Circle", {-2, 0, 3, 0}, {0.4f, 0}, "Red"),
                          Shape("Circle", {2, 0, 3, 0}, {0.4f, 0}, "Blue"),
                          Shape("Circle", {-2, 0, -3, 0}, {0.4f, 0}, "Yellow")}));
    const Vector3 o{0, 0, 1.25f};  // the layout's origin
    resetter->button->Press();
    EXPECT_NEAR(Slot(1).x, o.x + 1, 1e-4f);
    EXPECT_NEAR(Slot(1).z, o.z + 1, 1e-4f);
    EXPECT_NEAR(Slot(2).x, -2, 1e-6f);  // no place for it: it stays
    EXPECT_NEAR(Slot(2).z, -3, 1e-6f);
    EXPECT_EQ(Prefs::GetInt("ResetShape", -1), 1);
}

TEST_F(Shop, ATapOnAShopButtonBuysWithoutPickingTheShapeBeneath) {
    // A shape right under the reset button, at the bottom edge of the screen.
    LoadShop(json::array({Shape("Circle", {0, 0, 0, 0}, {0.4f, 0}, "Red")}));
    const Vector3 under = engine::Camera::main()->ScreenToWorldPoint({450, 48, 0});
    shaders->MoveShape(0, {under.x, 0, under.z, 0});
    controller->Draggables()[0]->Move({under.x, 0, under.z});
    Tap(450, 48);
    EXPECT_EQ(Prefs::GetInt("ResetShape", -1), 1);
    EXPECT_EQ(controller->CurrentDraggable(), nullptr);
    const Vector3 o{0, 0, 1.25f};  // the layout's origin
    EXPECT_NEAR(Slot(0).x, o.x - 1, 1e-4f);
    EXPECT_NEAR(Slot(0).z, o.z + 1, 1e-4f);

    Tap(90, 48);  // the rainbow button
    EXPECT_EQ(DraggableRainbow::Active().size(), 1u);
    Tap(90, 300);  // above the bar: the board, not the shop
    EXPECT_EQ(DraggableRainbow::Active().size(), 1u);
}
