// The title's surroundings for one test: recording script services and
// effects, a logical screen of 800 x 600 at scale 1, and a title with
// items placed by hand. Everything the title leaves behind is released.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/services/EffectServices.h"
#include "shell/title/TitleScreen.h"
#include "tests/support/FakeServices.h"

class RecordingEffects final : public EffectServices {
public:
    explicit RecordingEffects(CallLog& calls) : m_calls(calls) { SetEffectServices(this); }
    ~RecordingEffects() override { SetEffectServices(nullptr); }
    void BeginEffectDraw() override { m_calls.push_back("BeginEffectDraw"); }
    void UpdateAllEffects(double step) override { m_calls.push_back("UpdateAllEffects(" + StepText(step) + ")"); }
    void DrawEffectLayer(int layer, int mask, int flag) override
    {
        m_calls.push_back("DrawEffectLayer(" + std::to_string(layer) + "," + std::to_string(mask) + "," +
                          std::to_string(flag) + ")");
    }
    void EndEffectDraw() override { m_calls.push_back("EndEffectDraw"); }

private:
    CallLog& m_calls;
};

class TitleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An item at the layout rectangle; its result and label as given.
    TitleItem& AddItem(RECT rect, int32_t click = 1, int32_t right = -1, const char* label = "", int32_t layer = 0);
    // The calls that contain the text.
    int Count(const std::string& text) const;

    CallLog calls;
    FakeScriptServices scripts{calls};
    RecordingEffects effects{calls};
};
