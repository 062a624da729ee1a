/*
 * Feeds scene and template JSON to the loader and checks both the objects it builds and the
 * wording of its errors. Good scenes are written to the fixture's content folder and loaded
 * through the scene manager, so that the finished components can be found and inspected. Bad scene
 * text goes straight to the parser through ErrorOf, while the templates it names come from the
 * content folder and have to be written first. The nesting limit is tested through that same path
 * and also on the scanning function alone. A failed asynchronous load must leave the running scene
 * as it was.
 */
#include <gtest/gtest.h>

#include "Fixture.h"
#include "engine/assets/JsonDepth.h"
#include "engine/assets/SceneLoader.h"

using namespace engine;
using namespace coretest;

namespace {
// Parses the text under the fixed name scenes/Bad.json, which is why the expected messages begin
// with that path. Text that loads gives "(loaded)", which matches no expected error, so a bad case
// that gets through fails its test. Only LoadError is caught; an exception of another kind reaches
// the test framework instead of being taken for a message.
std::string ErrorOf(const std::string& sceneText) {
    std::vector<GameObject*> order;
    try {
        SceneLoader::ParseScene("scenes/Bad.json", sceneText, 0, order);
    } catch (const engine::LoadError& e) {
        return e.what();
    }
    return "(loaded)";
}
}  // namespace

TEST_F(EngineTest, LoaderReadsFieldsAndResolvesReferences) {
    // Written before the scene loads, because the Holder's prefab field names it by path.
    Write("assets/T.json", R"({"type": "Prefab", "objects": [{"id": 1, "name": "T"}]})");
    Build({{"scenes/S.json", R"({"objects": [
      {"id": 7, "name": "R", "layer": "UI", "components": [{"type": "Recorder", "label": "r"}]},
      {"id": 8, "name": "H", "parent": 7, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
       "components": [{"type": "Holder", "count": -4, "speed": 2.5, "flag": true, "kind": "Triangle",
         "where": [1, 2, 3], "tint": "#FF800080", "numbers": [3, 1, 2], "target": 7,
         "recorder": {"id": 7, "component": "Recorder"}, "prefab": "assets/T.json", "mask": ["UI", "Default"]}]}
    ]})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Holder* h = FindFirst<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, -4);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->kind, Kind::Triangle);
    EXPECT_EQ(h->where, (Vector3{1, 2, 3}));
    // In "#FF800080" the second and fourth pairs are both hex 80, which is 128, so green and alpha
    // each come to 128 / 255, about 0.502.
    EXPECT_NEAR(h->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_NE(h->target, nullptr);
    EXPECT_EQ(h->target->name(), "R");
    EXPECT_EQ(h->target->layer(), Layers::NameToLayer("UI"));
    // A bare id refers to the object itself, while an id with a component name refers to that
    // component on it. Both fields name object 7 here, so one can be checked through the other.
    EXPECT_EQ(h->recorder, h->target->GetComponent<Recorder>());
    EXPECT_EQ(h->prefab, AssetDatabase::Load<Prefab>("assets/T.json"));  // one asset per path
    // The names UI and Default become layers 5 and 0, whatever order they are listed in. Layer 1
    // was not named and must stay out.
    EXPECT_TRUE(h->mask.Contains(0));
    EXPECT_TRUE(h->mask.Contains(5));
    EXPECT_FALSE(h->mask.Contains(1));
    // Parent and target are both id 7 in the file, so they must lead to the same object.
    EXPECT_EQ(h->transform()->parent(), h->target->transform());
    EXPECT_NEAR(h->transform()->localEulerAngles().y, 90.0f, 1e-3);
}

TEST_F(EngineTest, BadSceneFilesGiveOneClearError) {
    // Two templates that exist but cannot be used: one has two roots, the other is not JSON.
    // Missing.json, named in a case below, is not written at all, which covers a third way for an
    // asset to fail.
    Write("assets/Broken.json", R"({"type": "Prefab", "objects": [{"id": 1}, {"id": 2}]})");
    Write("assets/NotJson.json", "{oops");
    // The error is only the start of the message, so a case can stop early, as the missing asset's
    // does after "cannot load asset: ".
    struct Case {
        const char* text;
        const char* error;
    };
    // The large numbers sit just past what a type can hold. 3000000000 is above the int maximum of
    // 2147483647; 9223372036854775808 is one more than a signed 64-bit integer holds, and
    // 18446744073709551615 is the largest unsigned one, which a plain cast would turn into -1.
    // 1e39 fits a double but not a float, whose limit is about 3.4e38, and 4294967296 is one past
    // 32 bits. Places in a list count from zero, so where[1] is the second number.
    const Case cases[] = {
        {"{not json", "scenes/Bad.json: not valid JSON"},
        {R"({"objects": [], "extra": 1})", "scenes/Bad.json: extra: unknown field"},
        {R"({"objects": [{"name": "A"}]})",
         "scenes/Bad.json: object #0: id: every object needs an integer id"},
        {R"({"objects": [{"id": 1}, {"id": 1}]})",
         "scenes/Bad.json: object #1: id: id 1 is used twice"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/Bad.json: object 'A' (id 1): components[0]: unknown component type \"Nope\""},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "cuont": 1}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.cuont: unknown field"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "count": "3"}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.count: expected an integer, got a string"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "count": 3000000000}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.count: integer 3000000000 is out of range"},
        // Numbers outside the field's type are refused as written, never wrapped or made infinite.
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "count": 18446744073709551615}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.count: integer 18446744073709551615 is out of "
         "range"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "count": 9223372036854775808}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.count: integer 9223372036854775808 is out of "
         "range"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "speed": 1e39}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.speed: number 1e+39 is out of range"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "where": [0, -1e39, 0]}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.where[1]: number -1e+39 is out of range"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "kind": 3}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.kind: integer 3 is out of range (0 to 2)"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "mask": 4294967296}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.mask: integer 4294967296 is out of range"},
        // Fields that cannot mean anything negative say so.
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Measured", "coins": -99999}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Measured.coins: must be 0 or more, got -99999"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Measured", "radius": 0}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Measured.radius: must be above 0, got 0"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Measured", "sizes": [1, -0.5]}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Measured.sizes[1]: must be above 0, got -0.5"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "kind": "Hexagon"}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.kind: unknown value \"Hexagon\" (one of: "
         "Circle, Rectangle, Triangle)"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "target": 9}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.target: dangling reference: no object with id "
         "9"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Holder", "recorder": 1}]}]})",
         "scenes/Bad.json: object 'A' (id 1): Holder.recorder: object id 1 ('A') has no a "
         "component of the expected type"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "NeedsTemplate"}]}]})",
         "scenes/Bad.json: object 'A' (id 1): NeedsTemplate.prefab: required reference is missing"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "NeedsTemplate", "prefab": "assets/Missing.json"}]}]})",
         "scenes/Bad.json: object 'A' (id 1): NeedsTemplate.prefab: cannot load asset: "},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "NeedsTemplate", "prefab": "assets/NotJson.json"}]}]})",
         "scenes/Bad.json: object 'A' (id 1): NeedsTemplate.prefab: cannot load asset: "
         "assets/NotJson.json: not valid JSON"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "NeedsTemplate", "prefab": "assets/Broken.json"}]}]})",
         "scenes/Bad.json: object 'A' (id 1): NeedsTemplate.prefab: cannot load asset: "
         "assets/Broken.json: objects: a template needs exactly one root object, found 2"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "NeedsTemplate", "prefab": "../../etc/passwd.json"}]}]})",
         "scenes/Bad.json: object 'A' (id 1): NeedsTemplate.prefab: cannot load asset: "
         "../../etc/passwd.json: asset paths are relative to the content folder and may not leave "
         "it"},
        {R"({"objects": [{"id": 1, "name": "A", "parent": 2}, {"id": 2, "name": "B", "parent": 1}]})",
         "scenes/Bad.json: object 'B/A' (id 1): parent: parent chain loops back to this object"},
        {R"({"objects": [{"id": 1, "name": "A", "layer": "Nowhere"}]})",
         "scenes/Bad.json: object 'A' (id 1): layer: unknown layer \"Nowhere\""},
        {R"({"objects": [{"id": 1, "name": "A", "transform": {"position": [1, 2]}}]})",
         "scenes/Bad.json: object 'A' (id 1): Transform.position: expected [x, y, z], got a list"},
    };
    for (const Case& c : cases) {
        const std::string got = ErrorOf(c.text);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the expected text.
        EXPECT_EQ(got.rfind(c.error, 0), 0u) << "for " << c.text << "\n got: " << got;
    }
}

// Copying or walking a parsed value recurses once per level, so a file nested thousands deep
// would overflow the stack; it is refused by line before it is parsed. Deep but sane nesting
// still reaches the usual checks.
TEST_F(EngineTest, NestingBeyondTheLimitIsRefusedByLine) {
    auto nested = [](int depth) {
        return R"({"objects": [{"id": 1, "components": [{"type": "Holder", "numbers":)"
               "\n" +
               std::string(depth, '[') + std::string(depth, ']') + "}]}]}";
    };
    // The scene's own objects and components open five levels around the numbers.
    EXPECT_EQ(ErrorOf(nested(MaxJsonDepth - 5)).find("nested deeper"), std::string::npos);
    // With the limit at 128, 123 brackets and the five around them make exactly 128 and pass,
    // while 124 make 129 and are refused. The check before this one asks only that the nesting
    // message is absent, since lists inside a list of integers can still be refused for their
    // type.
    EXPECT_EQ(ErrorOf(nested(MaxJsonDepth - 4)),
              "scenes/Bad.json: nested deeper than 128 levels at line 2");
    EXPECT_EQ(ErrorOf(nested(5000)), "scenes/Bad.json: nested deeper than 128 levels at line 2");
    // Brackets inside strings are text, not nesting.
    EXPECT_EQ(ErrorOf(R"({"objects": [{"id": 1, "name": ")" + std::string(5000, '[') + "\"}]}"),
              "(loaded)");
    Write("assets/Deep.json", R"({"type": "Prefab", "objects": )" + std::string(5000, '[') +
                                  std::string(5000, ']') + "}");
    EXPECT_EQ(
        ErrorOf(
            R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "NeedsTemplate", "prefab": "assets/Deep.json"}]}]})"),
        "scenes/Bad.json: object 'A' (id 1): NeedsTemplate.prefab: cannot load asset: "
        "assets/Deep.json: nested deeper than 128 levels at line 1");
}

// The limit is exact, and a string ends only at a quote no backslash escapes.
TEST(JsonNesting, CountsOnlyBracketsOutsideStringsUpToTheExactLimit) {
    const auto open = [](int n) { return std::string(static_cast<size_t>(n), '['); };
    const struct {
        std::string text;
        size_t line;  // 0: within the limit
    } cases[] = {
        {open(MaxJsonDepth) + std::string(MaxJsonDepth, ']'), 0},
        {open(MaxJsonDepth + 1), 1},
        {"[\n{\"a\": " + open(MaxJsonDepth), 2},
        {R"(["say \")" + open(200) + R"("])", 0},  // an escaped quote does not end the string
        {R"(["\\")" + open(MaxJsonDepth), 1},      // an escaped backslash does not escape it
        {R"(["\\\")" + open(200) + R"("])", 0},    // a backslash, then an escaped quote
    };
    // Only the first 12 characters are printed on a failure, as the texts run to hundreds of
    // brackets.
    for (const auto& c : cases) EXPECT_EQ(JsonNestingLine(c.text), c.line) << c.text.substr(0, 12);
}

TEST_F(EngineTest, AFailedAsyncLoadKeepsTheRunningSceneAndReports) {
    // Static storage lets the handler below use the string without capturing it, and keeps it
    // valid if the handler is still set after the test returns. It also keeps its text if the test
    // is repeated in one process, hence the clear.
    static std::string reported;
    reported.clear();
    SceneManager::SetErrorHandler([](const std::string& m) { reported = m; });
    Build(
        {{"scenes/S.json",
          R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})"},
         {"scenes/Bad.json", R"({"objects": [{"id": 1, "components": [{"type": "Nope"}]}]})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Frame();
    // Cleared once the first scene has settled, so that whatever is logged from here on was caused
    // by the failed load.
    Log().clear();
    auto op = SceneManager::LoadSceneAsync(1);
    Frame();
    // A failed load still counts as done, so code waiting on isDone does not wait for ever; it has
    // to look at failed to learn how the load ended.
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_NE(reported.find("scenes/Bad.json"), std::string::npos);
    EXPECT_EQ(Log(), std::vector<std::string>{});  // nothing of the old scene was torn down
    // Bad.json contains no Recorder, so one found here must belong to the scene that was already
    // running.
    EXPECT_NE(FindFirst<Recorder>(), nullptr);
}

// A placed template builds its objects where its entry stands, each placement its own copy;
// overrides change one copy's header, transform and fields and add components; the file's objects
// hang from and refer to the template's ("1/2"), and an override's reference reaches the file's own
// objects.
TEST_F(EngineTest, APlacedTemplateBuildsItsObjectsWithTheLevelsOverrides) {
    // These ids count within the template only. The scene below uses 1 and 2 again for its
    // placements without a clash, because "2/2" spells out object 2 inside placement 2.
    Write("assets/Panel.json", R"({"type": "Prefab", "objects": [
      {"id": 1, "name": "Panel", "components": [{"type": "Recorder", "label": "panel"}]},
      {"id": 2, "name": "Button", "parent": 1, "transform": {"position": [1, 0, 0]},
       "components": [{"type": "Holder", "count": 1, "target": 1, "recorder": {"id": 1, "component": "Recorder"}}]}
    ]})");
    // An id means different things by where it is written. Inside the template, 1 is the copy's
    // own Panel. In an override or an object of the scene, 5 is the scene's object, "1/2" is the
    // Button of the first placement, and a placement's bare id, as in Label's recorder, stands for
    // the root of that copy.
    Build({{"scenes/S.json", R"({"objects": [
      {"id": 5, "name": "Before", "components": [{"type": "Recorder", "label": "before"}]},
      {"id": 1, "template": "assets/Panel.json", "parent": 5},
      {"id": 2, "template": "assets/Panel.json", "overrides": {
        "1": {"name": "Second", "active": false, "components": [{"type": "Holder", "count": 9}]},
        "2": {"transform": {"position": [0, 3, 0]}, "Holder": {"count": 7, "target": 5}}}},
      {"id": 6, "name": "Label", "parent": "2/2",
       "components": [{"type": "Holder", "target": "1/2", "recorder": {"id": 2, "component": "Recorder"}}]}
    ]})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    // Inactive objects have to be included, because the second copy is switched off and Label
    // hangs below it.
    std::vector<Holder*> holders = FindAll<Holder>(true);
    // The names below depend on this order, which follows the file: the first copy's Button, the
    // Holder added to the second root, the second copy's Button, then Label. Stopping on a wrong
    // count keeps the indexing in bounds.
    ASSERT_EQ(holders.size(), 4u);
    Holder* first = holders[0];
    Holder* added = holders[1];
    Holder* second = holders[2];
    Holder* label = holders[3];
    // The first copy as the template wrote it, under the file's object.
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(first->target->name(), "Panel");
    EXPECT_EQ(first->transform()->parent(), first->target->transform());
    EXPECT_EQ(first->target->transform()->parent()->gameObject()->name(), "Before");
    EXPECT_EQ(first->recorder, first->target->GetComponent<Recorder>());
    // The second copy with its overrides; fields it leaves out keep the template's values.
    GameObject* secondRoot = second->transform()->parent()->gameObject();
    // The override is keyed by the template's id 1, so it renames and switches off this copy's
    // root; the first copy is still called Panel.
    EXPECT_EQ(secondRoot->name(), "Second");
    EXPECT_FALSE(secondRoot->activeSelf());
    EXPECT_EQ(added->gameObject(), secondRoot);  // a component the copy adds
    EXPECT_EQ(added->count, 9);
    EXPECT_EQ(second->count, 7);
    // The override's 5 is looked up among the scene's objects, as the template has no object 5.
    EXPECT_EQ(second->target->name(), "Before");
    // The override leaves this reference alone, so it still follows the template's id 1, and must
    // reach this copy's root and not the first copy's.
    EXPECT_EQ(second->recorder, secondRoot->GetComponent<Recorder>());
    EXPECT_EQ(second->transform()->localPosition(), (Vector3{0, 3, 0}));
    // The file's object reaches into both copies.
    EXPECT_EQ(label->transform()->parent(), second->transform());
    // "1/2" leads to object 2 of placement 1, the Button that holds the first Holder.
    EXPECT_EQ(label->target, first->gameObject());
    EXPECT_EQ(label->recorder, secondRoot->GetComponent<Recorder>());
    // Built in file order, the inactive copy not awoken.
    EXPECT_EQ(Log(), (std::vector<std::string>{"before.Awake", "before.OnEnable", "panel.Awake",
                                               "panel.OnEnable"}));
}

// Each fault of a placement is one line naming the file and the object (and, inside a
// template, its file and object too).
TEST_F(EngineTest, BrokenPlacementsGiveOneLineNamingFileAndObject) {
    // A sound template, so that the override cases below fail only for what the scene asks of it.
    Write("assets/Panel.json", R"({"type": "Prefab", "objects": [
      {"id": 1, "name": "Panel"},
      {"id": 2, "name": "Button", "parent": 1, "components": [{"type": "Holder"}]}]})");
    // A places B and B places A, so expanding either would never end unless the loader notices a
    // template that is already being expanded.
    Write("assets/A.json", R"({"type": "Prefab", "objects": [
      {"id": 1, "name": "A"}, {"id": 2, "template": "assets/B.json", "parent": 1}]})");
    Write("assets/B.json", R"({"type": "Prefab", "objects": [
      {"id": 1, "name": "B"}, {"id": 2, "template": "assets/A.json", "parent": 1}]})");
    // The entry goes in after an ordinary object with id 9, which the last case uses as if it were
    // a placement. An entry may hold several objects separated by commas.
    auto place = [](const std::string& entry) {
        return R"({"objects": [{"id": 9, "name": "Own"}, )" + entry + "]}";
    };
    // The text is an owned string because place() builds it at run time.
    struct Case {
        std::string text;
        const char* error;
    };
    // In the cycle case the scene enters A, A's object 2 enters B, and B's object 2 asks for A
    // again. Each level puts its own file and object in front, so the message reads from the
    // outermost file to the fault. Override errors add the path and id of the template's object,
    // such as 'Panel/Button' (2). The target "1/5" is read from the scene, so it means object 5 of
    // placement 1, which Panel.json does not have.
    const Case cases[] = {
        {place(R"({"id": 1, "template": "assets/Gone.json"})"),
         "scenes/Bad.json: template 'assets/Gone.json' (id 1): template: "},
        {place(R"({"id": 1, "template": "assets/A.json"})"),
         "scenes/Bad.json: template 'assets/A.json' (id 1): template: assets/A.json: template "
         "'assets/B.json' (id 2): template: assets/B.json: template 'assets/A.json' (id 2): "
         "template: \"assets/A.json\" places itself through a cycle of templates"},
        {place(
             R"({"id": 1, "template": "assets/Panel.json", "overrides": {"7": {"active": false}}})"),
         "scenes/Bad.json: template 'assets/Panel.json' (id 1): overrides: \"7\": no object with "
         "id 7 in assets/Panel.json"},
        {place(
             R"({"id": 1, "template": "assets/Panel.json", "overrides": {"2": {"Recorder": {}}}})"),
         "scenes/Bad.json: template 'assets/Panel.json' (id 1), override of 'Panel/Button' (2): "
         "Recorder: the template's object has no Recorder component"},
        {place(
             R"({"id": 1, "template": "assets/Panel.json", "overrides": {"2": {"Holder": {"cuont": 1}}}})"),
         "scenes/Bad.json: template 'assets/Panel.json' (id 1), override of 'Panel/Button' (2): "
         "Holder.cuont: unknown field"},
        {place(
             R"({"id": 1, "template": "assets/Panel.json", "overrides": {"2": {"Holder": {"target": "1/5"}}}})"),
         "scenes/Bad.json: template 'assets/Panel.json' (id 1), override of 'Panel/Button' (2): "
         "Holder.target: dangling reference: no object with id 5 in assets/Panel.json"},
        {place(
             R"({"id": 1, "template": "assets/Panel.json"}, {"id": 3, "name": "X", "parent": "9/1"})"),
         "scenes/Bad.json: object 'X' (id 3): parent: id 9 is an object, not a placed template"},
    };
    for (const Case& c : cases) {
        const std::string got = ErrorOf(c.text);
        EXPECT_EQ(got.rfind(c.error, 0), 0u) << "for " << c.text << "\n got: " << got;
        // The comparison above covers only the start of the message, so the rest is searched for a
        // line break separately.
        EXPECT_EQ(got.find('\n'), std::string::npos) << got;
    }
}
