/*
 * Sets up a story scene with fake input, voice and menu sounds, and plays single frames of it.
 */
#include "tests/script/story/StoryFixture.h"

#include <cstring>

#include "platform/win32/Keyboard.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "core/MenuSound.h"
#include "core/GameMode.h"
#include "core/Settings.h"

void StoryFixture::SetUp()
{
    ScriptFixture::SetUp();
    ResetSettingsToDefaults();
    ResetMessageWindowState();
    ClearMessageLog();
    g_AutoMode = 0;
    g_GameMode = MODE_ADV;
    g_DIApplication = &input;
    SetStoryVoice(&voice);
    // The callback holds this fixture's address, so TearDown clears it before the fixture is
    // destroyed.
    SetMenuSoundPlayer([this](const char* name) { sounds.emplace_back(name); });
}

void StoryFixture::TearDown()
{
    SetMenuSoundPlayer({});
    SetStoryVoice(nullptr);
    g_DIApplication = nullptr;
    platform::ReleaseAllKeys();
    ResetMessageWindowState();
    g_AutoMode = 0;
    ScriptFixture::TearDown();
}

void StoryFixture::Frame(double dt)
{
    AdvUpdate(dt);
    // Copied after the update, so a key pressed before a frame counts as new in that frame and as
    // held in the next.
    std::memcpy(input.previousKeys, input.keys, sizeof input.keys);
    input.previousMouseState = input.mouseState;
    // Wheel movement is relative, so it must not be counted again in the next frame.
    input.mouseState.lZ = 0;
    input.previousPadState = input.padState;
}
