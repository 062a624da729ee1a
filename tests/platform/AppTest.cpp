// The executable end to end: options, strict content loading and headless runs on the real
// content, through the binary itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/render/ImageIO.h"
#include "tests/platform/RunApp.h"
#include "tests/support/ScreenshotGolden.h"

using apptest::RunTintwell;

namespace {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tw_app_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content" / "scenes");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / "content" / rel) << text;
    }
    std::string Content() const { return (dir / "content").string(); }
    std::filesystem::path dir;
};

TEST_F(AppTest, BrokenBootSceneExitsWithStatus2AndNamesFileObjectAndField) {
    Write("build.json", R"({"scenes": ["scenes/Broken.json"]})");
    Write("layers.json", R"({"layers": ["Default"]})");
    Write("scenes/Broken.json", R"({"objects": [
        {"id": 1, "name": "Main Camera", "components": [{"type": "Camera", "depth": "front"}]}]})");
    const auto r =
        RunTintwell({"--headless", "--null-renderer", "--frames", "5", "--content", Content()});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("tintwell: scenes/Broken.json: object 'Main Camera' (id 1): "
                            "Camera.depth: expected an integer"),
              std::string::npos)
        << r.output;
}

TEST_F(AppTest, BrokenListsAndMissingFilesAreReportedNotCrashed) {
    struct Case {
        const char* build;
        const char* layers;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, R"({"layers": ["Default"]})", "build.json: cannot open the scene build list"},
        {R"({"scenes": [1]})", R"({"layers": ["Default"]})", "build.json: every scene entry"},
        {R"({"scenes": ["scenes/Missing.json"]})", R"({"layers": ["Default"]})",
         "scenes/Missing.json: cannot open the scene file"},
        {R"({"scenes": ["scenes/A.json"]})", "{", "layers.json: expected"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir / "content" / "build.json");
        if (c.build) Write("build.json", c.build);
        Write("layers.json", c.layers);
        const auto r =
            RunTintwell({"--headless", "--null-renderer", "--frames", "1", "--content", Content()});
        EXPECT_EQ(r.status, 2) << c.expected << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
}

TEST_F(AppTest, RunsFramesHeadlessOnTheRealContentAndExitsZero) {
    // Real GL offscreen, then without GL; the real content from the environment ctest sets.
    for (const char* renderer : {"--headless", "--null-renderer"}) {
        const auto r = RunTintwell({renderer, "--frames", "30", "--data-dir", dir.string()});
        EXPECT_EQ(r.status, 0) << renderer << "\n" << r.output;
    }
}

// A run that keeps files keeps the driver's builds of its shader programs in the cache dir, a
// run that keeps none (headless without a data dir) leaves it alone, and kept files that are
// garbage are built again and replaced, not trusted: the run still draws and ends cleanly.
TEST_F(AppTest, ShaderProgramsAreKeptInTheCacheDirAndBrokenOnesBuiltAgain) {
    const auto cache = dir / "cache";
    const std::string env = "env TINTWELL_CACHE_DIR=" + cache.string();
    const auto programs = [&] {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(cache / "programs"))
            for (const auto& e : std::filesystem::directory_iterator(cache / "programs"))
                files.push_back(e.path());
        return files;
    };
    auto r = RunTintwell({"--headless", "--frames", "3"}, env);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(programs().empty()) << "a run that keeps no files wrote the cache";

    const std::string data = (dir / "data").string();
    r = RunTintwell({"--headless", "--frames", "3", "--data-dir", data}, env);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto kept = programs();
    ASSERT_FALSE(kept.empty()) << r.output;
    std::vector<std::uintmax_t> sizes;
    for (const auto& f : kept) {
        sizes.push_back(std::filesystem::file_size(f));
        std::ofstream(f, std::ios::binary | std::ios::trunc) << "TWPB garbage";
    }
    r = RunTintwell({"--headless", "--frames", "3", "--data-dir", data}, env);
    EXPECT_EQ(r.status, 0) << r.output;
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(std::filesystem::file_size(kept[i]), sizes[i]) << kept[i] << " was not rebuilt";
}

// Without a display SDL falls back to drivers that show nothing: a windowed run refuses them
// with one message instead of playing unseen until killed.
TEST_F(AppTest, AWindowedRunWithoutADisplayStopsAndSaysWhy) {
    for (const char* driver : {"offscreen", "dummy"}) {
        const auto r =
            RunTintwell({"--frames", "2"}, std::string("env -u DISPLAY -u WAYLAND_DISPLAY "
                                                       "SDL_VIDEODRIVER=") +
                                               driver);
        EXPECT_NE(r.status, 0) << driver << "\n" << r.output;
        EXPECT_NE(r.output.find("tintwell: no display to open a window on (SDL chose its \"" +
                                std::string(driver) + "\" video driver)"),
                  std::string::npos)
            << r.output;
    }
}

// A run that cannot play what it was asked to is broken content or a wrong option, not a
// success: a build without levels, and a start position past the last level.
TEST_F(AppTest, ARunThatCannotPlayExitsWithStatus2) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{"--scene", "scenes/Boot.json"}, "tintwell: no playable level at position 0"},
        {{"--level", "99"}, "tintwell: --level 99: the build has "},
        {{"--scene", "scenes/Boot.json", "--level", "0"},
         "tintwell: --level 0: the build has no playable levels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--null-renderer", "--frames", "30"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunTintwell(args);
        EXPECT_EQ(r.status, 2) << c.expected << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
    const auto last = RunTintwell({"--null-renderer", "--frames", "30", "--level", "1"});
    EXPECT_EQ(last.status, 0) << last.output;
}

// A shader the GPU cannot build is broken content: the run reports the build error and exits 2,
// even when an input script quits cleanly afterwards.
TEST_F(AppTest, ABrokenShaderEndsTheRunWithStatus2) {
    std::filesystem::remove_all(dir / "content");
    std::filesystem::copy(TW_SOURCE_DIR "/content", dir / "content",
                          std::filesystem::copy_options::recursive);
    std::ofstream(dir / "content/shaders/ui.glsl", std::ios::app) << "\nthis is not GLSL;\n";
    const std::string script = (dir / "quit.json").string();
    std::ofstream(script) << R"({"steps": [{"frame": 2, "quit": 0}]})";
    const auto r = RunTintwell(
        {"--headless", "--frames", "5", "--content", Content(), "--input-script", script});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("tintwell: shader shaders/ui.glsl failed to build"), std::string::npos)
        << r.output;
}

TEST_F(AppTest, ScreenshotWritesTheLastFrameAtTheWindowSize) {
    const std::string png = (dir / "shot.png").string();
    const auto r =
        RunTintwell({"--headless", "--window", "96x160", "--frames", "3", "--screenshot", png});
    ASSERT_EQ(r.status, 0) << r.output;
    engine::PixelImage img;
    std::string error;
    ASSERT_TRUE(engine::ReadPng(png, img, &error)) << error;
    EXPECT_EQ(img.width, 96);
    EXPECT_EQ(img.height, 160);
}

TEST_F(AppTest, BadOptionsPrintTheUsageLineAndExitWithStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "-3"},
        {"--window", "540by960"},
        {"--fixed-dt", "0"},
        {"--seed", "4294967296"},
        {"--null-renderer", "--screenshot", "x.png"},
    };
    for (const auto& args : cases) {
        const auto r = RunTintwell(args);
        EXPECT_EQ(r.status, 2) << args[0] << "\n" << r.output;
        EXPECT_NE(r.output.find("usage: tintwell"), std::string::npos) << r.output;
    }
    const auto help = RunTintwell({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--input-script"), std::string::npos);
}

TEST_F(AppTest, ContentDirectoryComesFromTheOptionBeforeTheEnvironment) {
    Write("build.json", R"({"scenes": ["scenes/Empty.json"]})");
    Write("layers.json", R"({"layers": ["Default"]})");
    Write("scenes/Empty.json", R"({"objects": []})");
    const std::string env = "TINTWELL_CONTENT_DIR=" + apptest::Quote((dir / "nowhere").string());
    EXPECT_EQ(RunTintwell({"--null-renderer", "--frames", "2"}, env).status, 2);
    const auto r = RunTintwell({"--null-renderer", "--frames", "2", "--content", Content()}, env);
    EXPECT_EQ(r.status, 0) << r.output;
}

// The render demo through the binary users run, against the golden image of the render tests:
// the executable's own window setup, scene loading and screenshot path give the same picture.
TEST_F(AppTest, SceneOptionRunsOneSceneAndItsScreenshotMatchesTheGolden) {
    const std::string png = (dir / "demo.png").string();
    const auto r = RunTintwell({"--headless", "--window", "270x480", "--frames", "2", "--scene",
                                "scenes/RenderDemo.json", "--screenshot", png});
    ASSERT_EQ(r.status, 0) << r.output;
    engine::PixelImage got, want;
    std::string error;
    ASSERT_TRUE(engine::ReadPng(png, got, &error)) << error;
    ASSERT_TRUE(engine::ReadPng(
        std::string(TW_SOURCE_DIR) + "/tests/render/golden/render_demo_270x480.png", want, &error))
        << error;
    // Every pixel within 6 levels of the render tests' reference, none beyond.
    EXPECT_TRUE(testsupport::ImagesAgree(got, want, 6, 0));

    const auto missing =
        RunTintwell({"--null-renderer", "--frames", "1", "--scene", "scenes/NoSuchScene.json"});
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_NE(missing.output.find("scenes/NoSuchScene.json"), std::string::npos) << missing.output;
}

}  // namespace

// The start trace names each step once, in the order they happen, with times that never go
// back, and stops at the first frame of the scene the boot scene opens; a plain run prints none.
// The boot scene's frame draws nothing and hands over to the level, so it is run, not shown.
TEST_F(AppTest, TraceStartPrintsTheStepsInOrderUpToTheFirstFrameAfterBoot) {
    const auto traced = RunTintwell({"--headless", "--frames", "4", "--trace-start"});
    ASSERT_EQ(traced.status, 0) << traced.output;
    std::vector<std::string> steps;
    std::vector<double> times;
    std::istringstream in(traced.output);
    for (std::string line; std::getline(in, line);) {
        const std::string tag = "tintwell: start: ";
        if (line.rfind(tag, 0) != 0) continue;
        times.push_back(std::stod(line.substr(tag.size())));
        steps.push_back(line);
    }
    ASSERT_FALSE(steps.empty()) << traced.output;
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << traced.output;
    EXPECT_NE(steps.back().find("to the first frame after boot"), std::string::npos)
        << traced.output;
    const char* order[] = {
        "main entered",     "GL context created", "scene loaded scenes/Boot.json",
        "frame run 1",      "shader built",       "first draw",
        "frame presented 2"};
    size_t at = 0;
    for (const char* want : order) {
        while (at < steps.size() && steps[at].find(want) == std::string::npos) ++at;
        EXPECT_LT(at, steps.size()) << "no \"" << want << "\" in order in\n" << traced.output;
    }
    EXPECT_EQ(traced.output.find("frame presented 1"), std::string::npos) << traced.output;
    // Frames 3 and 4 ran after the trace ended.
    EXPECT_EQ(traced.output.find("frame presented 3"), std::string::npos) << traced.output;

    const auto plain = RunTintwell({"--headless", "--frames", "4"});
    EXPECT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(plain.output.find("tintwell: start:"), std::string::npos) << plain.output;
}

// The preferences' file opens on a thread of its own while the platform starts: a broken store
// is still moved aside with one message and the run goes on, and what the run stores lands in
// the fresh file (the store the thread opened is the one the game writes to).
TEST_F(AppTest, PreferencesOpenedBesideThePlatformReportABrokenStoreOnceAndKeepWhatIsStored) {
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / engine::Prefs::FileName) << "not a database, just some bytes";
    const auto r = RunTintwell({"--null-renderer", "--frames", "3", "--data-dir", data.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("is unreadable"), std::string::npos) << r.output;

    ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
    // The first value the game stores on every start.
    EXPECT_EQ(engine::Prefs::GetInt("advertiserTrackingEnabled", -1), 1);
    engine::Prefs::Close();
}
