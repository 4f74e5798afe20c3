/*
 * Gives each test a new Engine with one scene named "Test" on a clock that was reset first, and
 * steps it through Frames, 1/30 s at a time unless told otherwise.
 */
#pragma once
// A fresh engine and clock for each test.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace qmx::test {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Time::Reset(); }
    void SetUp() override {
        engine = std::make_unique<Engine>();
        scene = engine->CreateScene("Test");
    }
    void TearDown() override { engine.reset(); }
    void Frames(int n, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
};

}  // namespace qmx::test
