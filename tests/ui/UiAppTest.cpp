// The interface in the real executable: a scene file with a board quad seen by the camera and an
// overlay canvas over it, run by `tintwell --headless` with a screenshot. The canvas must come
// out on top of the world, laid out from the 1080x1920 reference, with its label drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GoldenImage.h"
#include "engine/render/ImageIO.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;

// A content folder of its own: the real shaders, fonts, meshes, string table and layers, and one
// scene.
class UiAppTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tw_ui_app_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        const fs::path content = fs::path(TW_SOURCE_DIR) / "content";
        for (const char* shared : {"shaders", "fonts", "meshes", "strings", "layers.json"})
            fs::create_symlink(content / shared, dir / shared);
        Write("build.json", R"({"scenes": ["scenes/Hud.json"]})");
        Write("board.json", R"({"type": "Material", "shader": "shaders/sdf_rounded_rect.glsl",
                               "properties": {"_Color": "#3C6E9A", "_Radius": 0}})");
        Write("scenes/Hud.json", R"({"objects": [
          {"id": 1, "name": "Main Camera", "tag": "MainCamera",
           "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
           "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000"}]},
          {"id": 2, "name": "Board", "transform": {"rotation": [90, 0, 0], "scale": [40, 40, 1]},
           "components": [{"type": "MeshFilter", "mesh": "meshes/Quad.json"},
                          {"type": "MeshRenderer", "material": "board.json"}]},
          {"id": 3, "name": "Canvas", "transform": {"type": "RectTransform"},
           "components": [{"type": "CanvasScaler", "matchWidthOrHeight": 0.5},
                          {"type": "Canvas"}]},
          {"id": 4, "name": "TopBar", "parent": 3,
           "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                         "pivot": [0.5, 1], "sizeDelta": [0, 240]},
           "components": [{"type": "Image", "color": "#F4E9D8"}]},
          {"id": 5, "name": "Level", "parent": 4,
           "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                         "sizeDelta": [0, 0]},
           "components": [{"type": "Text", "text": "关卡 12", "fontSize": 120,
                           "alignment": "MiddleCenter", "color": "#202020"}]}
        ]})");
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }

    int Run(const std::string& args, std::string* output) {
        const fs::path out = dir / "out.txt";
        const std::string cmd = std::string("'") + TW_TINTWELL_EXE + "' --headless --content '" +
                                dir.string() + "' --data-dir '" + (dir / "data").string() + "' " +
                                args + " > '" + out.string() + "' 2>&1";
        const int raw = std::system(cmd.c_str());
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        *output = ss.str();
        return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    fs::path dir;
};

TEST_F(UiAppTest, OverlayCanvasDrawsOverTheWorldInTheExecutable) {
    const std::string png = (dir / "shot.png").string();
    std::string output;
    ASSERT_EQ(Run("--window 270x480 --frames 3 --screenshot '" + png + "'", &output), 0) << output;
    engine::PixelImage img;
    std::string error;
    ASSERT_TRUE(engine::ReadPng(png, img, &error)) << error;
    ASSERT_EQ(img.width, 270);
    ASSERT_EQ(img.height, 480);
    Pixels shot{img.width, img.height, img.rgba};

    auto near = [](engine::Color a, engine::Color b) {
        const float t = 3.0f / 255;
        return std::abs(a.r - b.r) < t && std::abs(a.g - b.g) < t && std::abs(a.b - b.b) < t;
    };
    const engine::Color board{0x3C / 255.0f, 0x6E / 255.0f, 0x9A / 255.0f, 1};
    const engine::Color bar{0xF4 / 255.0f, 0xE9 / 255.0f, 0xD8 / 255.0f, 1};
    // A quarter of the reference size: the bar is 60 pixels tall across the top.
    EXPECT_TRUE(near(shot.At({135, 240}), board)) << "the world shows under the canvas";
    EXPECT_TRUE(near(shot.At({4, 480 - 4}), bar)) << "top-left corner of the bar";
    EXPECT_TRUE(near(shot.At({266, 480 - 56}), bar)) << "bottom-right corner of the bar";
    EXPECT_TRUE(near(shot.At({135, 480 - 64}), board)) << "just below the bar";
    int ink = 0;  // dark pixels of the label inside the bar
    for (int y = 480 - 55; y < 480 - 5; ++y)
        for (int x = 40; x < 230; ++x)
            if (shot.At({static_cast<float>(x), static_cast<float>(y)}).r < 0.4f) ++ink;
    EXPECT_GT(ink, 150) << "the label draws its glyphs";
}

}  // namespace
}  // namespace uitest
