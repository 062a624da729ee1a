// A content root of the test's own: an empty folder under the temp dir, named after the process
// and the running test so parallel ctest processes and parameterised cases never share one,
// made the AssetDatabase root, filled by the test and removed with the fixture. Shipped content
// folders can be linked in so a test scene uses the real shaders, meshes and colours.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Layers.h"

namespace testsupport {

// The content tree in the source checkout, as the executable's build-tree run reads it.
inline std::filesystem::path ShippedContent() {
    return std::filesystem::path(TW_SOURCE_DIR) / "content";
}

// Points the asset database at a content tree and reads its layers and build list, as the
// executable does before its first scene; false with `error` set when either file is broken.
inline bool OpenContent(const std::string& content, std::string* error) {
    engine::AssetDatabase::SetRoot(content);
    return engine::Layers::Load(content + "/layers.json", error) &&
           engine::SceneManager::LoadBuildList(content, error);
}

// The playable position of the first puzzle: the six tutorial levels open the list.
inline constexpr int FirstPuzzle = 6;

// Build indices of the loaded build list's playable scenes (a path naming a level), in play
// order, the way the game counts them. Tests pick a level by its place or by what it holds, since
// the level maker renames the files whenever the puzzles are reordered.
inline std::vector<int> PlayableBuildIndices() {
    std::vector<int> out;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string path = engine::SceneManager::GetScenePathByBuildIndex(i);
        if (path.find("Level") != std::string::npos || path.find("level") != std::string::npos)
            out.push_back(i);
    }
    return out;
}

class ContentRoot {
public:
    ContentRoot() = default;
    ContentRoot(const ContentRoot&) = delete;
    ContentRoot& operator=(const ContentRoot&) = delete;
    ~ContentRoot() { Remove(); }

    // Makes a fresh, empty folder and points the AssetDatabase at it. Call after
    // Statics::ResetAll (which forgets the root); calling again starts over with a new folder.
    const std::filesystem::path& Create(const std::string& prefix = "tw") {
        Remove();
        std::string name = prefix + "_" + std::to_string(::getpid());
        // Appended piece by piece: GCC 12's -Wrestrict misfires on `"_" + std::string(...)` in
        // optimised builds.
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
            name += '_';
            name += info->test_suite_name();
            name += '_';
            name += info->name();
        }
        for (char& ch : name)
            if (ch == '/') ch = '_';  // parameterised names hold slashes
        _path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
        Use();
        return _path;
    }
    // Makes this folder the AssetDatabase root again (after a reset in the middle of a test).
    void Use() const { engine::AssetDatabase::SetRoot(_path.string()); }
    void Remove() {
        if (_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
        _path.clear();
    }

    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }

    // Writes `text` to the content-relative path `rel`, making folders; returns `rel`.
    std::string Write(const std::string& rel, const std::string& text) const {
        const auto p = _path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return rel;
    }
    // Links folders of the shipped content ("shaders", "assets", ...) into this root.
    void LinkShipped(std::initializer_list<const char*> dirs) const {
        for (const char* dir : dirs)
            std::filesystem::create_directory_symlink(ShippedContent() / dir, _path / dir);
    }
    // Writes each (path, text) scene and makes the build list name them in that order.
    void Build(const std::vector<std::pair<std::string, std::string>>& scenes) const {
        std::vector<std::string> paths;
        for (const auto& [rel, text] : scenes) paths.push_back(Write(rel, text));
        engine::SceneManager::SetBuildList(paths);
    }

private:
    std::filesystem::path _path;
};

}  // namespace testsupport
