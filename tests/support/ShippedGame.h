// The shipped game inside the test process: fresh static state, every type a level may name
// registered as the executable registers them, the checkout's content tree opened (layers and
// build list) and a phone-sized screen. Tests that play real levels start from here and add what
// they need (a store, an audio backend) on top.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Statics.h"
#include "engine/render/Screen.h"
#include "game/GameTypes.h"
#include "tests/support/ContentRoot.h"

namespace testsupport {

// The screen the in-process tests of the shipped levels play on unless they say otherwise.
inline constexpr int PhoneWidth = 540, PhoneHeight = 960;

// What a new process of the game sees before its boot scene. Fails the test (fatally) when the
// content tree does not open.
inline void OpenShippedGame(int width = PhoneWidth, int height = PhoneHeight) {
    engine::Statics::ResetAll();
    Tintwell::RegisterContentTypes();
    std::string error;
    ASSERT_TRUE(OpenContent(ShippedContent().string(), &error)) << error;
    engine::Screen::SetSize(width, height);
}

class ShippedGameTest : public ::testing::Test {
protected:
    void SetUp() override { OpenShippedGame(); }
    void TearDown() override { engine::Statics::ResetAll(); }
};

}  // namespace testsupport
