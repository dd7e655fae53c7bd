// The layer list with planes that need no device: the steps, the sort and
// the hand-over work on their fields and vertex copies alone.
#pragma once

#include <gtest/gtest.h>

#include "script/story/layers/Layer.h"

class LayerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A picture layer of a 0..1 textured quad at (x, y), appended to the list.
    static CLayer& AddLayer(const char* name, int priority = 0, float x = 0.0f, float y = 0.0f);
    static std::vector<std::string> Names();
    // _effect with the arguments scripts leave at their defaults.
    static void Effect(int type, double a, double b, double duration, const char* text = "");
    static void HandOver(const char* name, int mode = 0);
};
