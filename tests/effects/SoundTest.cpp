/*
 * Plays effects and voices and checks the volume and path recorded for them, then fades a real
 * sound on a loopback device. A setting from 0 to 10000 becomes a DirectSound attenuation by
 * subtracting 10000, so 0 is full volume and -10000 silence. FadingSoundTest adds the device and
 * steps the fading sounds by hand.
 */
#include <climits>
#include <string>
#include <vector>

#include "effects/Sound.h"
#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "engine/sound/DSSound.h"
#include "platform/dsound/LoopbackSound.h"
#include "tests/effects/EffectsFixture.h"
#include "tests/support/platform/TestWindow.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

using SoundTest = EffectsFixture;

TEST_F(SoundTest, SoundEffectsPlayAtAPercentOfTheSetting)
{
    struct Case {
        int32_t setting;
        int percent;
        LONG attenuation;
    };
    // The volume is setting * percent / 100, held between 0 and 10000, less 10000. So 5000 at 100
    // gives -5000, 8000 at 300 reaches 24000 and is held at 10000, giving 0, and -20 percent is
    // held at 0, giving -10000.
    const Case cases[] = {
        {10000, 100, 0}, {5000, 100, -5000}, {8000, 300, 0}, {10000, -20, -10000},
        // A percent carried by a delayed effect may be any int.
        {10000, INT_MAX, 0}, {10000, INT_MIN, -10000},
    };
    for (const Case& c : cases) {
        sounds.clear();
        g_SoundVolume = c.setting;
        EXPECT_EQ(PlaySe("se001", c.percent), 0);
        ASSERT_EQ(sounds.size(), 1u) << c.percent;
        EXPECT_EQ(sounds[0].volume, c.attenuation) << c.setting << " " << c.percent;
    }
    sounds.clear();
    g_SoundVolume = 0;
    EXPECT_EQ(PlaySe("se001", 100), 1);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SoundTest, VoicesPlayAtTheVoiceSettingFromTheirWaveWithoutAnOgg)
{
    g_VoiceVolume = 7000;
    EXPECT_EQ(PlayVoice("x"), 0);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].volume, -3000);
    EXPECT_NE(sounds[0].path.find("voice\\x.wav"), std::string::npos) << sounds[0].path;
    // With x.ogg in the voice folder, the same name now resolves to it ahead of the wave.
    folders.root.Write("program/voice/x.ogg", "");
    PlayVoice("x");
    EXPECT_NE(sounds[1].path.find("voice\\x.ogg"), std::string::npos) << sounds[1].path;
    g_VoiceVolume = 0;
    EXPECT_EQ(PlayVoice("x"), 1);
    EXPECT_EQ(sounds.size(), 2u);
}

// A sound of the manager on a loopback device, to fade.
class FadingSoundTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        folders.root.Write("program/sound/tone.wav", Wave16(1, 22050, std::vector<int16_t>(22050, 4000)));
        ASSERT_EQ(platform::CreateLoopbackDirectSound(44100, &m_device), DS_OK);
        m_device->AddRef();
        ASSERT_EQ(CreateDirectSoundOn(window.Handle(), m_device), DS_OK);
    }
    void TearDown() override
    {
        // The sounds go before the DirectSound they play on, and the fixture's own device
        // reference, taken by AddRef in SetUp, goes last.
        ClearFadingSounds();
        DeleteDirectSound();
        if (m_device != nullptr)
            m_device->Release();
        SoundTest::TearDown();
    }

    TestWindow window;
    IDirectSound8* m_device = nullptr;
};

TEST_F(FadingSoundTest, AFadeInAppliesEachNewPercentOnce)
{
    DSSound* sound = nullptr;
    ASSERT_EQ(PlaySoundFile(MakeDataPath(kAssetSound, "tone"), -10000, &sound, DSBCAPS_CTRLVOLUME, 1.0f), DS_OK);
    GetFadingSounds().push_back(std::make_unique<FadingSound>(sound));
    sound->Release();
    FadingSound& fading = *GetFadingSounds().back();
    fading.duration = 2.0;
    fading.start = 0;
    fading.current = 0;
    fading.target = 100;
    fading.fadeIn = 1.0;
    g_SoundVolume = 8000;
    // Half of the fade-in gives 100 * 0.5 = 50 percent, and 8000 at 50 percent is 4000.
    UpdateFadingSounds(0.5);
    EXPECT_EQ(fading.current, 50);
    EXPECT_EQ(sound->GetVolume(), 4000 - 10000);
    // The elapsed time is now 1.1, past the fade-in of 1.0, so the percent stops at its target.
    UpdateFadingSounds(0.6);
    EXPECT_EQ(fading.current, 100);
    EXPECT_EQ(fading.fadeIn, 0.0) << "the fade-in is over";
    // Reaches 2.1 of 2.0 seconds. The list drops the sound here, so the reference fading must not
    // be used afterwards.
    UpdateFadingSounds(1.0);
    EXPECT_TRUE(GetFadingSounds().empty()) << "ended at its duration";
}

} // namespace
