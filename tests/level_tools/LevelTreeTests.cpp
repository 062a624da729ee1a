// Every shipped level places the HUD template and says what differs; the level maker can also
// write each level with the HUD in full (--flat). Both files are loaded by the real loader and
// the built trees compared: objects in order, their headers, parents, components, the fields
// read into each and the object every reference reached. A template that drops or changes
// anything, an override that lands on the wrong object, or a path that resolves elsewhere
// shows as the first line that differs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/Statics.h"
#include "game/GameTypes.h"
#include "tests/support/ContentRoot.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sets `j` at a field path as the loader names it ("Type.shapes[2].ColorData"); false when the
// path is not in `j`.
bool SetAtField(nlohmann::json& j, const std::string& field, const std::string& value) {
    size_t i = field.find('.');
    if (i == std::string::npos) return false;
    nlohmann::json* cur = &j;
    ++i;
    while (i < field.size()) {
        if (field[i] == '[') {
            const size_t close = field.find(']', i);
            const size_t index = std::stoul(field.substr(i + 1, close - i - 1));
            if (!cur->is_array() || index >= cur->size()) return false;
            cur = &(*cur)[index];
            i = close + 1;
        } else {
            if (field[i] == '.') ++i;
            const size_t end = field.find_first_of(".[", i);
            const std::string key = field.substr(i, end == std::string::npos ? end : end - i);
            if (!cur->is_object() || !cur->contains(key)) return false;
            cur = &(*cur)[key];
            i = end == std::string::npos ? field.size() : end;
        }
    }
    *cur = value;
    return true;
}

// One line per object in tree order (roots in creation order, then each object's children in
// order), one per component under it; references read "-> #N Name (Type)", N being the
// target's place in that order.
std::vector<std::string> DumpTree(const engine::Scene& scene, engine::BuildRecord& record) {
    std::vector<engine::GameObject*> order;
    std::vector<engine::GameObject*> stack;
    const auto roots = scene.GetRootGameObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        engine::GameObject* go = stack.back();
        stack.pop_back();
        order.push_back(go);
        const auto& children = go->transform()->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    std::map<const engine::GameObject*, size_t> place;
    for (size_t i = 0; i < order.size(); ++i) place[order[i]] = i;
    for (const auto& r : record.references) {
        nlohmann::json& fields = record.fields[r.owner];
        const std::string to = "-> #" + std::to_string(place.at(r.target)) + " " +
                               r.target->name() + " (" + r.component + ")";
        if (!SetAtField(fields, r.field, to)) fields["@" + r.field] = to;
    }
    std::vector<std::string> lines;
    for (engine::GameObject* go : order) {
        const engine::Transform* parent = go->transform()->parent();
        // Appended piece by piece: GCC 12's release build warns falsely on the one long sum.
        std::string line = "#" + std::to_string(place[go]) + " '" + go->name() + "' parent ";
        line += parent ? "#" + std::to_string(place[parent->gameObject()]) : std::string("-");
        line += " layer " + std::to_string(go->layer()) + " tag " + go->tag();
        if (!go->activeSelf()) line += " inactive";
        lines.push_back(std::move(line));
        auto component = [&](const engine::Component* c) {
            lines.push_back("    " + engine::ComponentTypeName(c) +
                            (c->enabled() ? " " : " disabled ") + record.fields[c].dump());
        };
        component(go->transform());
        for (const auto& c : go->components())
            if (c.get() != go->transform()) component(c.get());
    }
    return lines;
}

TEST(LevelTrees, EveryShippedSceneBuildsTheTreeOfItsLevelWrittenInFull) {
    engine::Statics::ResetAll();
    Tintwell::RegisterContentTypes();
    const auto content = testsupport::ShippedContent();
    std::string error;
    ASSERT_TRUE(engine::Layers::Load((content / "layers.json").string(), &error)) << error;
    engine::AssetDatabase::SetRoot(content.string());

    const auto flat =
        std::filesystem::temp_directory_path() / ("tw_flat_levels_" + std::to_string(::getpid()));
    const std::string command = std::string("TINTWELL_SOLVE=") + TW_SOLVE + " " + TW_PYTHON + " " +
                                TW_SOURCE_DIR + "/tools/level_maker/make_levels.py --flat " +
                                flat.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto build = nlohmann::json::parse(ReadFile(content / "build.json"));
    int levels = 0;
    for (const auto& s : build["scenes"]) {
        const std::string path = s.get<std::string>();
        if (path.find("Level") == std::string::npos) continue;
        SCOPED_TRACE(path);
        ++levels;
        std::vector<std::vector<std::string>> dumps;
        for (const auto& file : {content / path, flat / path}) {
            const std::string text = ReadFile(file);
            ASSERT_FALSE(text.empty()) << file;
            engine::BuildRecord record;
            std::vector<engine::GameObject*> activation;
            try {
                auto scene = engine::SceneLoader::ParseScene(path, text, 0, activation, &record);
                dumps.push_back(DumpTree(*scene, record));
            } catch (const engine::LoadError& e) {
                FAIL() << file << ": " << e.what();
            }
        }
        const auto& shipped = dumps[0];
        const auto& full = dumps[1];
        for (size_t i = 0; i < std::min(shipped.size(), full.size()); ++i)
            ASSERT_EQ(shipped[i], full[i]) << "line " << i << " differs";
        ASSERT_EQ(shipped.size(), full.size());
    }
    EXPECT_GT(levels, 0);
    std::filesystem::remove_all(flat);
    engine::Statics::ResetAll();
}

}  // namespace
