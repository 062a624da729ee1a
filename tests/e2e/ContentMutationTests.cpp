// Damaged content through the executable: each mutant is one shipped file changed in one place
// (a number pushed past its range, a value of the wrong type, a key dropped, the file cut short,
// nested too deep, bytes flipped in a sound or an image). Whatever the damage, a run ends with
// exit 0 (the change was harmless) or exit 2 and one line naming a content file. A crash, a
// sanitizer report, a hang or a run that says more than one line fails. The mutants come from a
// fixed seed, so a failure replays; TW_MUTANTS=N runs N per group instead of the few CI runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/RunApp.h"

using apptest::RunTintwell;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path Shipped = fs::path(TW_SOURCE_DIR) / "content";

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int MutantsPerGroup(int ci) {
    const char* env = std::getenv("TW_MUTANTS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : ci;
}

// One JSON value somewhere in a document, by its pointer.
std::vector<json::json_pointer> Places(const json& doc) {
    std::vector<json::json_pointer> out;
    std::vector<std::pair<json::json_pointer, const json*>> todo = {{json::json_pointer(), &doc}};
    while (!todo.empty()) {
        auto [at, v] = todo.back();
        todo.pop_back();
        if (!at.empty()) out.push_back(at);
        if (v->is_object())
            for (auto it = v->begin(); it != v->end(); ++it) todo.push_back({at / it.key(), &*it});
        else if (v->is_array())
            for (size_t i = 0; i < v->size(); ++i) todo.push_back({at / i, &(*v)[i]});
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.to_string() < b.to_string(); });
    return out;
}

// Values that have broken something once: past int and float range, wrapped unsigned numbers,
// negatives where only counts make sense, other types, paths that leave the content folder.
const std::vector<json>& Replacements() {
    static const std::vector<json> values = {
        json(-1),
        json(0),
        json(-99999),
        json(2147483648LL),
        json(18446744073709551615ULL),
        json(9223372036854775808ULL),
        json::parse("1e39"),
        json::parse("-1e39"),
        json(1e-45),
        json(0.5),
        json("x"),
        json(""),
        json("../../etc/passwd"),
        json("assets/Missing.json"),
        json("#ZZZ"),
        json(nullptr),
        json(true),
        json::array(),
        json::object(),
        json::array({1, 2, 3, 4, 5}),
    };
    return values;
}

struct Mutant {
    std::string description;
    std::string bytes;
};

Mutant MutateJson(const std::string& text, std::mt19937& rng) {
    json doc = json::parse(text);
    const auto places = Places(doc);
    std::uniform_int_distribution<size_t> pick(0, places.size() - 1);
    const json::json_pointer& at = places[pick(rng)];
    switch (std::uniform_int_distribution<int>(0, 10)(rng)) {
        case 0: {  // drop the value (a key, or an element of a list)
            json& parent = doc[at.parent_pointer()];
            if (parent.is_object())
                parent.erase(at.back());
            else
                parent.erase(static_cast<size_t>(std::stoul(at.back())));
            return {"drop " + at.to_string(), doc.dump(1)};
        }
        case 2: {  // a value buried thousands of lists deep
            json deep = 1;
            for (int i = 0; i < 5000; ++i) deep = json::array({std::move(deep)});
            doc[at] = std::move(deep);
            return {"bury " + at.to_string() + " 5000 lists deep", doc.dump()};
        }
        case 1: {  // a key nobody declares
            json& parent = doc[at.parent_pointer()];
            if (parent.is_object()) {
                parent["mistyped"] = 1;
                return {"add mistyped key beside " + at.to_string(), doc.dump(1)};
            }
            [[fallthrough]];
        }
        default: {
            const auto& values = Replacements();
            const json v = values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
            doc[at] = v;
            return {"set " + at.to_string() + " = " + v.dump(), doc.dump(1)};
        }
    }
}

// Damage to the file as a whole rather than to one value.
Mutant MutateBytes(const std::string& bytes, std::mt19937& rng) {
    const size_t size = bytes.size();
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: {
            const size_t cut = std::uniform_int_distribution<size_t>(0, size ? size - 1 : 0)(rng);
            return {"cut to " + std::to_string(cut) + " bytes", bytes.substr(0, cut)};
        }
        case 1:
            return {"emptied", ""};
        case 2: {
            std::string b = bytes;
            const size_t from = std::uniform_int_distribution<size_t>(0, size ? size - 1 : 0)(rng);
            for (size_t i = from; i < std::min(size, from + 64); ++i)
                b[i] = static_cast<char>(rng() & 0xff);
            return {"64 random bytes at " + std::to_string(from), b};
        }
        default:
            return {"nested 100000 deep", std::string(100000, '[') + bytes};
    }
}

class ContentMutation : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tw_mutants_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::copy(Shipped, dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The level position a file is seen at: its own level for a level's scene or layout, else the
    // first level, which loads every shared asset.
    static std::string PositionFor(const std::string& rel) {
        const json build = json::parse(Slurp(Shipped / "build.json"));
        const std::string stem = fs::path(rel).stem().string();
        int position = 0;
        for (const auto& s : build["scenes"]) {
            const std::string path = s.get<std::string>();
            if (path.find("Level") == std::string::npos) continue;
            if (fs::path(path).stem().string() == stem) return std::to_string(position);
            ++position;
        }
        return "0";
    }

    // Runs the game on the content with `rel` replaced by the mutant and checks how it ended.
    void Expect(const std::string& rel, const Mutant& m) {
        const fs::path file = dir / rel;
        const std::string original = Slurp(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << m.bytes;
        const auto r = RunTintwell({"--null-renderer", "--frames", "12", "--content", dir.string(),
                                    "--level", PositionFor(rel)},
                                   "timeout 60");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
        SCOPED_TRACE(rel + ": " + m.description);
        if (r.status == 0) return;
        ASSERT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(r.output.rfind("tintwell: ", 0), 0u) << r.output;
        // It names a content file: the damaged one, or (for a renamed layer, say) the file that
        // used what the damage took away.
        EXPECT_TRUE(
            std::regex_search(r.output, std::regex(R"([\w/]+\.(json|glsl|png|ogg|wav)[:\s])")))
            << "the message names no content file:\n"
            << r.output;
    }

    // Every shipped file under `folder` (or the one file) whose name ends in one of `exts`.
    static std::vector<std::string> Files(const std::string& folder,
                                          const std::vector<std::string>& exts) {
        std::vector<std::string> out;
        const fs::path root = Shipped / folder;
        auto wanted = [&](const fs::path& p) {
            return std::find(exts.begin(), exts.end(), p.extension().string()) != exts.end();
        };
        if (fs::is_regular_file(root)) return {folder};
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && wanted(e.path()))
                out.push_back(fs::relative(e.path(), Shipped).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    void Run(const std::vector<std::string>& files, int mutants, unsigned seed,
             const std::function<Mutant(const std::string&, std::mt19937&)>& mutate) {
        ASSERT_FALSE(files.empty());
        std::mt19937 rng(seed);
        for (int i = 0; i < mutants; ++i) {
            const std::string& rel =
                files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(rng)];
            Expect(rel, mutate(Slurp(Shipped / rel), rng));
            if (HasFatalFailure()) return;
        }
    }

    fs::path dir;
};

}  // namespace

TEST_F(ContentMutation, TheBuildAndLayerListsAndTheBootScene) {
    Run({"build.json", "layers.json", "scenes/Boot.json"}, MutantsPerGroup(8), 11, MutateJson);
}

TEST_F(ContentMutation, LevelScenes) {
    std::vector<std::string> levels;
    for (const auto& f : Files("scenes", {".json"}))
        if (f.find("Level") != std::string::npos) levels.push_back(f);
    Run(levels, MutantsPerGroup(10), 12, MutateJson);
}

TEST_F(ContentMutation, AssetFiles) {
    std::vector<std::string> files;
    for (const char* folder : {"assets", "ui", "anim", "sounds", "fonts", "meshes"})
        for (const auto& f : Files(folder, {".json"})) files.push_back(f);
    Run(files, MutantsPerGroup(12), 13, MutateJson);
}

TEST_F(ContentMutation, WholeFilesCutEmptiedOrScrambled) {
    std::vector<std::string> files;
    for (const char* folder : {"scenes", "assets", "sounds", "fonts", "shaders", "textures", "ui"})
        for (const auto& f :
             Files(folder, {".json", ".ogg", ".wav", ".png", ".glsl", ".bin", ".lut"}))
            files.push_back(f);
    Run(files, MutantsPerGroup(10), 14, MutateBytes);
}
