#include "core/MenuSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/sound/DirectSound.h"
#include "platform/dsound/LoopbackSound.h"
#include "shell/MainWindowCommands.h"
#include "shell/MenuCommands.h"
#include "core/Settings.h"
#include "tests/support/DataFolders.h"
#include "tests/support/platform/TestWindow.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

constexpr DWORD kMixRate = 44100;
constexpr int16_t kToneLevel = 8000;
// -100 dB leaves at most a rounding step of the tone.
constexpr int kInaudible = 2;

// The game's sound manager on a loopback device, so that what the sounds
// play can be mixed and read back; the sounds are in the program folder.
class MenuSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string tone = Wave16(1, 22050, std::vector<int16_t>(2205, kToneLevel)); // 0.1 s
        for (const char* name : {"se001", "se005"})
            folders.root.Write(std::string("program/sound/") + name + ".wav", tone);
        ASSERT_EQ(platform::CreateLoopbackDirectSound(kMixRate, &m_device), DS_OK);
        m_device->AddRef();
        ASSERT_EQ(CreateDirectSoundOn(window.Handle(), m_device), DS_OK);
    }

    void TearDown() override
    {
        DeleteDirectSound();
        if (m_device != nullptr)
            m_device->Release();
        ResetSettingsToDefaults();
    }

    // The loudest sample of the next fifth of a second, by which time every
    // sound started before has played to its end.
    int Loudest()
    {
        const DWORD frames = kMixRate / 5;
        std::vector<int16_t> mix(frames * 2);
        platform::RenderLoopbackMix(m_device, mix.data(), frames);
        int loudest = 0;
        for (int16_t sample : mix)
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        return loudest;
    }

    DataFolders folders;
    TestWindow window;
    IDirectSound8* m_device = nullptr;
};

TEST_F(MenuSoundTest, MenuAndCommandSoundsFollowTheSoundVolume)
{
    struct Case {
        const char* what;
        std::function<void()> play;
    };
    const Case sounds[] = {
        {"the screenshot shutter", [this] { OnMainMenuCommand(window.Handle(), ID_SCREENSHOT); }},
        {"a menu sound", [] { PlayMenuSound("se001"); }},
    };
    for (const Case& c : sounds) {
        SCOPED_TRACE(c.what);
        g_SoundVolume = 0;
        c.play();
        EXPECT_LE(Loudest(), kInaudible) << "silent at volume 0";
        g_SoundVolume = 10000;
        c.play();
        EXPECT_GT(Loudest(), kToneLevel / 2) << "heard at full volume";
    }
}

} // namespace
