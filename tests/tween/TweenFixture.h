// Fresh engine state with one empty scene for tween tests, and a frame helper.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace tweentest {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        engine::Runtime::AddScene(std::make_unique<engine::Scene>("scenes/Test.json"));
    }
    void TearDown() override { engine::Statics::ResetAll(); }
    // 0.25 s steps are exact in binary, so tween boundaries land on frames without rounding.
    static void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
};

}  // namespace tweentest
