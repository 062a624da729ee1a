// Fixture for tests that draw: fresh statics, the core and render types registered, the real
// content tree, and a headless platform with real GL (SDL's offscreen driver on EGL, no display
// needed). RenderScene loads one scene file and returns the pixels of its first frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTypes.h"

namespace rendertest {

inline std::string ContentDir() {
    return std::string(TW_SOURCE_DIR) + "/content";
}

class GlTest : public testing::Test {
protected:
    // Opens the surface; a machine without EGL fails here, loudly, with SDL's reason.
    void Open(int width, int height) {
        engine::Statics::ResetAll();
        engine::RegisterCoreTypes();
        engine::RegisterRenderTypes();
        engine::AssetDatabase::SetRoot(ContentDir());
        platform = engine::CreatePlatform(engine::PlatformKind::Headless);
        ASSERT_TRUE(platform);
        engine::PlatformOptions o;
        o.kind = engine::PlatformKind::Headless;
        o.width = width;
        o.height = height;
        std::string error;
        ASSERT_TRUE(platform->Open(o, &error)) << error;
    }
    void TearDown() override {
        engine::Statics::ResetAll();  // scenes go first, while the GL context is still current
        if (platform) platform->Close();
        platform.reset();
        engine::Statics::ResetAll();
    }

    // Loads `scenePath` (content-relative) as the only scene and runs `frames` frames.
    engine::PixelImage RenderScene(const std::string& scenePath, int frames = 2) {
        engine::SceneManager::SetBuildList({scenePath});
        engine::LoopOptions lo;
        lo.frames = frames;
        lo.fixedDt = 1.0f / 60.0f;
        engine::MainLoop loop(*platform, lo);
        loop.SyncScreen();
        engine::SceneManager::LoadScene(0);
        while (loop.Step()) {
        }
        EXPECT_EQ(loop.exitCode(), 0);
        engine::PixelImage img;
        EXPECT_TRUE(platform->renderBackend()->ReadPixels(&img.width, &img.height, img.rgba));
        return img;
    }

    std::unique_ptr<engine::Platform> platform;
};

}  // namespace rendertest
