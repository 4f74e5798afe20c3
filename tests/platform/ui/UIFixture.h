/*
 * Sets up a scene whose UI sees a 1280 by 720 screen and takes simulated taps. A test makes a
 * canvas, puts buttons under it and taps a point; each click raises an int the test owns. The UI
 * system is a fixture member, registered with the engine only between SetUp and TearDown.
 */
#pragma once
// An engine with a UI system on a virtual screen, and helpers to build UI in code.
#include <gtest/gtest.h>

#include "../core/EngineFixture.h"
#include "platform/core/Screen.h"
#include "platform/render/Overlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace qmx::test {

class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::width = 1280;
        Screen::height = 720;
        engine->AddSystem(&ui);
    }
    void TearDown() override {
        engine->RemoveSystem(&ui);
        EngineTest::TearDown();
        Overlay::Clear();
    }
    Entity* MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        Entity* e = scene->CreateEntity(name);
        auto* c = e->AddComponent<Canvas>();
        c->scaleMode = CanvasScaleMode::ConstantPixelSize;
        c->sortOrder = sortOrder;
        return e;
    }
    // An element at pixel rectangle (x, y, w, h) of a constant-pixel canvas.
    static RectTransform* Place(Entity* e, float x, float y, float w, float h) {
        auto* rt = e->AddComponent<RectTransform>();
        // With both anchors on one point the parent's size adds nothing, so sizeDelta is the
        // element's whole size.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return rt;
    }
    Button* MakeButton(Entity* parent, const char* name, float x, float y, float w, float h,
                       int* clicks) {
        Entity* e = scene->CreateEntity(name, parent);
        Place(e, x, y, w, h);
        e->AddComponent<UIImage>();
        auto* b = e->AddComponent<Button>();
        // The listener keeps the pointer, so the int must outlive the clicks; null adds no
        // listener.
        if (clicks) b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    // A frame runs after each pointer event, so one tap takes two frames.
    void Tap(glm::vec2 p) {
        ui.PointerDown(p);
        Frames(1);
        ui.PointerUp(p);
        Frames(1);
    }
    UISystem ui;
};

}  // namespace qmx::test
