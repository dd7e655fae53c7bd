// A story scene with no device: scripted input state (keys, buttons, pad)
// in a zero-filled input object, the story's sounds recorded, a fake voice,
// and the story state and settings back at their defaults.
#pragma once

#include <string>
#include <vector>

#include "engine/input/DIApplication.h"
#include "script/story/StoryNeighbours.h"
#include "tests/script/ScriptFixture.h"

class FakeVoice final : public StoryVoiceServices {
public:
    bool playing = false;
    int stops = 0;
    bool IsVoicePlaying() override { return playing; }
    void StopVoice() override
    {
        playing = false;
        ++stops;
    }
};

class StoryFixture : public ScriptFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The key (DIK code) goes down before the next frame and stays held.
    void Press(int code) { input.keys[code] = 0x80; }
    void Release(int code) { input.keys[code] = 0; }
    // One AdvUpdate; afterwards this frame's state becomes the previous one.
    void Frame(double dt);

    DIApplication input{};
    FakeVoice voice;
    std::vector<std::string> sounds;
};
