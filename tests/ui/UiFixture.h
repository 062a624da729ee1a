// Fixture for user-interface tests: fresh statics, the UI types registered, the real content
// folder (for the baked font), a scene, a screen of a given size, and helpers that build
// canvases and elements in code and drive the pointer frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

using namespace engine;

class UiTest : public testing::Test {
protected:
    void SetUp() override {
        Statics::ResetAll();
        RegisterUiTypes();
        AssetDatabase::SetRoot(std::string(TW_SOURCE_DIR) + "/content");
        Runtime::AddScene(std::make_unique<Scene>("ui_test"));
        Screen::SetSize(1080, 1920);
    }
    void TearDown() override { Statics::ResetAll(); }

    // An overlay canvas scaled from 1080x1920 (matching the width unless told otherwise).
    Canvas* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0, float match = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->matchWidthOrHeight = match;
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    // A child element anchored at its parent's centre with the given size and offset.
    template <class T = Image>
    T* Element(Transform* parent, const char* name, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetParent(parent, false);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go->AddComponent<T>();
    }

    EventSystem* MakeEventSystem() {
        return GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // One frame with the pointer at `p`.
    void Pointer(Vector2 p, bool pressed, bool released, bool held) {
        EventSystem::SetPointerState({p, pressed, released, held});
        Engine::RunFrame(1.0f / 60);
    }
    void Press(Vector2 p) { Pointer(p, true, false, true); }
    void Hold(Vector2 p) { Pointer(p, false, false, true); }
    void Release(Vector2 p) { Pointer(p, false, true, false); }
    void Idle(Vector2 p = {0, 0}) { Pointer(p, false, false, false); }
};

}  // namespace uitest
