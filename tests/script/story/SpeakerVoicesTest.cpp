/*
 * Covers the path from a voice file's name to the sound that is heard. The name's leading code
 * picks a speaker, and the speaker's stored volume and the voice switches give a percentage.
 * PlayVoice applies it to a sound on a loopback device, and fades start from that level. Settings
 * and sample names go through a registry that the tests can keep in memory or in a file, so it
 * must be chosen before the voice settings are loaded. The script's random function is checked
 * here too.
 */
#include "script/story/SpeakerVoices.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/sound/DirectSound.h"
#include "engine/system/Random.h"
#include "engine/system/Registry.h"
#include "platform/dsound/LoopbackSound.h"
#include "platform/win32/Registry.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "core/Settings.h"
#include "tests/support/DataFolders.h"
#include "tests/support/platform/TestWindow.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

// An empty registry in memory and the sound manager on a loopback device,
// with a few voice files in the program folder.
class SpeakerVoicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegistryUseFile("");
        ResetSettingsToDefaults();
        ResetMessageWindowState();
        ClearMessageLog();
        g_VoiceEnable = 1;
        // 22050 samples at a rate of 22050 make one second, long enough for a voice to be still
        // playing when the tests look at it.
        const std::string voice = Wave16(1, 22050, std::vector<int16_t>(22050, 4000));
        for (const char* name : {"Ts01", "Ka01", "_sys"})
            folders.root.Write(std::string("program/voice/") + name + ".wav", voice);
        ASSERT_EQ(platform::CreateLoopbackDirectSound(44100, &m_device), DS_OK);
        // This extra reference belongs to the fixture and is matched by the Release in TearDown,
        // so the device outlives DeleteDirectSound.
        m_device->AddRef();
        ASSERT_EQ(CreateDirectSoundOn(window.Handle(), m_device), DS_OK);
        LoadVoiceSettings();
    }
    void TearDown() override
    {
        // The voice is stopped while the sound manager still exists, because DeleteDirectSound
        // takes the manager away.
        _stopvoice();
        SaveSampleVoices(); // forgets the samples
        DeleteDirectSound();
        // TearDown runs even after a failed ASSERT in SetUp, so the device may never have been
        // created.
        if (m_device != nullptr)
            m_device->Release();
        RegistryUseFile("");
        ResetSettingsToDefaults();
        ResetMessageWindowState();
    }

    DataFolders folders;
    TestWindow window;
    IDirectSound8* m_device = nullptr;
};

TEST_F(SpeakerVoicesTest, TheSpeakerIsTheFirstCodeThatBeginsTheName)
{
    // The entry just past the speakers closes the table, so kSpeakerCount serves as the index for
    // "no speaker".
    ASSERT_EQ(g_SpeakerVoices[kSpeakerCount].firstId, 0) << "the table ends with id 0";
    struct Case {
        const char* voice;
        const char* speaker; // null: none
    };
    // "LaTm0001" begins with both LaTm and La, so the result depends on the longer code standing
    // earlier in the table. Letter case does not matter: "latm01" finds the same speaker. A name
    // with no matching code, or an empty one, yields kSpeakerCount.
    const Case cases[] = {
        {"LaTm0001", "TOMOKO"}, {"La0001", "LADIES"}, {"latm01", "TOMOKO"}, {"tu001", "TSUBAKI"},
        {"MG01", "MISHAGUJI"},  {"Ht01", "TETSUYA_H"}, {"Lx01", nullptr},   {"L", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const int index = FindSpeaker(c.voice);
        if (c.speaker == nullptr)
            EXPECT_EQ(index, kSpeakerCount) << c.voice;
        else
            EXPECT_STREQ(g_SpeakerVoices[index].name, c.speaker) << c.voice;
    }
}

TEST_F(SpeakerVoicesTest, VolumesFollowTheSwitchesAndSystemVoices)
{
    struct Case {
        const char* voice;
        int volume;
    };
    for (const Case& c : {Case{"_sys", 100}, Case{"*Ts01", 0}, Case{"Ts01", 100}, Case{"Zz01", 0}, Case{"", 0}})
        EXPECT_EQ(GetSpeakerVolume(c.voice, false), c.volume) << c.voice;
    // The loop asked for the volume of "Ts01", and that lookup stored the default of 100.
    EXPECT_EQ(RegReadDword("voice", "TETSUYA"), 100) << "a missing speaker value is written on first use";
    EXPECT_EQ(GetSpeakerVolume(nullptr, false), 0);

    // 1422 is the id that reaches the speaker of "Ts01", as the following lookups show.
    SetSpeakerVoice(1422, 50, true);
    EXPECT_EQ(GetSpeakerVolume("Ts01", false), 50);
    SetSpeakerVoice(1422, 150, true);
    EXPECT_EQ(GetSpeakerVolume("Ts01", false), 100) << "clamped";
    SetSpeakerVoice(1422, 50, false);
    EXPECT_EQ(GetSpeakerVolume("Ts01", false), 0) << "switched off";
    SetSpeakerVoice(1422, 50, true);
    // The general voice switch, and below it a general volume of 0, win over the speaker's own 50.
    g_VoiceEnable = 0;
    EXPECT_EQ(GetSpeakerVolume("Ts01", false), 0);
    g_VoiceEnable = 1;
    g_VoiceVolume = 0;
    EXPECT_EQ(GetSpeakerVolume("Ts01", false), 0);
}

TEST_F(SpeakerVoicesTest, FemaleOffMutesFemaleSpeakersFromTheirFirstVoice)
{
    RegWriteDword("voice", "female", 0);
    // The switch has to be in the registry before this call, which reads it from there.
    LoadVoiceSettings();
    EXPECT_EQ(GetSpeakerVolume("Ka01", false), 0) << "missing, yet the switch of her sex holds";
    EXPECT_EQ(GetSpeakerVolume("Ka01", false), 0);
    // The stored volume is still 100, so the silence comes from the switch and is not written into
    // the speaker's value.
    EXPECT_EQ(RegReadDword("voice", "KAEDE"), 100);
    EXPECT_EQ(GetSpeakerVolume("Ts01", false), 100);
    SetSpeakerVoice(1407, 80, true);
    EXPECT_EQ(GetSpeakerVolume("Ka01", false), 0) << "the settings page keeps the switch";
}

TEST_F(SpeakerVoicesTest, PlaysOneVoiceAtItsSpeakersVolume)
{
    SetSpeakerVoice(1422, 50, true);
    g_VoiceVolume = 10000;
    g_WaitMs = 500;
    ASSERT_EQ(PlayVoice("Ts01", false), 1);
    DSSound* first = g_CurrentVoice;
    ASSERT_NE(first, nullptr);
    // DirectSound counts attenuation in hundredths of a decibel, with 0 as full volume. Half
    // volume gives -1386, which matches 2000 times the natural logarithm of 0.5, about -1386.3.
    EXPECT_EQ(first->GetVolume(), -1386);
    EXPECT_EQ(g_EffectiveVoiceVolume, 10000 - 1386);
    EXPECT_EQ(first->m_category, 2);
    EXPECT_EQ(first->m_volumePercent, 50);
    EXPECT_EQ(g_VoicePlayed, 1);
    // Starting a voice cancels the 500 ms wait set above.
    EXPECT_EQ(g_WaitMs, 0u);
    EXPECT_TRUE(IsVoicePlaying());

    ASSERT_EQ(PlayVoice("Ka01", false), 1);
    EXPECT_NE(g_CurrentVoice, first);
    // From here on the old pointer serves as an address to look up, since its sound has left the
    // manager.
    EXPECT_FALSE(g_SoundManager->HasSound(first)) << "a new voice stops the previous one";
    EXPECT_EQ(g_CurrentVoice->GetVolume(), 0);
    EXPECT_EQ(g_EffectiveVoiceVolume, 10000);

    // A missing file still ends the voice that was playing, so the current voice is null after the
    // failure.
    EXPECT_EQ(PlayVoice("Ts99", false), 0) << "no such file";
    EXPECT_EQ(g_CurrentVoice, nullptr);
    g_SkipRunning = 1;
    // The result is 1 although no sound exists, so a caller must check g_CurrentVoice before using
    // it.
    EXPECT_EQ(PlayVoice("Ts01", false), 1);
    EXPECT_EQ(g_CurrentVoice, nullptr) << "nothing plays while skipping";
    g_SkipRunning = 0;

    _playvoice("Ts01");
    // The earlier PlayVoice calls left no names in the message being built. The script command is
    // what adds one.
    EXPECT_EQ(g_MessageLog.current.voices, std::vector<std::string>{"Ts01"});
    _stopvoice();
    EXPECT_EQ(g_CurrentVoice, nullptr);
    EXPECT_EQ(g_VoicePlayed, 0);
    EXPECT_FALSE(IsVoicePlaying());
    EXPECT_FALSE(ReplayBacklogVoices(0)) << "the backlog is closed";
}

// The fade's base is the voice's own volume (the speaker's share of the
// VoiceVolume setting), not the setting itself.
TEST_F(SpeakerVoicesTest, AVoiceFadesToAPercentOfItsOwnVolume)
{
    _fadevoice(50, 0.0); // no voice: nothing
    SetSpeakerVoice(1422, 50, true);
    g_VoiceVolume = 10000;
    ASSERT_EQ(PlayVoice("Ts01", false), 1);
    ASSERT_NE(g_CurrentVoice, nullptr);
    ASSERT_EQ(g_EffectiveVoiceVolume, 8614);
    struct Case {
        int percent;
        LONG target;
    };
    // The percentage works on the scale from 0 to 10000, where this voice stands at 8614. 50 % is
    // 4307, and 4307 - 10000 = -5693. 200 % would be 17228 and is held at 10000, which is volume
    // 0.
    for (const Case& c : {Case{50, -5693}, Case{100, -1386}, Case{0, -10000}, Case{200, 0}}) {
        _fadevoice(c.percent, 0.0);
        EXPECT_EQ(g_CurrentVoice->m_volumePercent, c.percent);
        // The level is polled while the window handles its messages, so the test does not rely on
        // it being reached when _fadevoice returns.
        EXPECT_TRUE(window.PumpUntil([&] { return g_CurrentVoice->GetVolume() == c.target; }, 2000))
            << c.percent << " % ends at " << g_CurrentVoice->GetVolume();
    }
}

TEST_F(SpeakerVoicesTest, RandomRangesDrawOneGeneratorValue)
{
    // A fixed seed makes the 200 draws the same on each run, so the check that 1, 2 and 3 all turn
    // up cannot fail by chance.
    g_Random = CRandom{1, 2, 3, 4};
    bool seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        // The bounds may come in either order and both belong to the range. Equal bounds, as in
        // the next call, mean 0 up to one less than the number.
        const int between = _random(3, 1);
        ASSERT_GE(between, 1);
        ASSERT_LE(between, 3);
        seen[between] = true;
        const int below = _random(4, 4);
        ASSERT_GE(below, 0);
        ASSERT_LE(below, 3);
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);

    // A copy of the generator foretells the next draw without using it up. The comparison holds
    // only if _random starts from the same generator state.
    CRandom copy = g_Random;
    const int64_t drawn = copy.Next() >> 1;
    // This range has 2^32 values, more than 32 bits can count, so the sum is done in 64 bits
    // before it is narrowed.
    EXPECT_EQ(_random(INT_MIN, INT_MAX), static_cast<int>(INT_MIN + drawn)) << "the whole int range";
    copy = g_Random;
    // From -2 to 7 there are 7 + 2 + 1 = 10 values. A shifted draw of 23 would give -2 + 3 = 1.
    EXPECT_EQ(_random(7, -2), static_cast<int>(-2 + (copy.Next() >> 1) % 10));
}

TEST_F(SpeakerVoicesTest, SamplesSurviveARestartThroughTheRegistry)
{
    const std::string file = folders.Documents("registry.txt");
    ASSERT_TRUE(RegistryUseFile(file));
    const std::string longName(2000, 'k');
    // The length leaves out the terminating null, which a registry string may lack, so the reader
    // has to end the text itself.
    RegWriteValue("voice", "S_TSUBAKI", REG_SZ, longName.data(), static_cast<DWORD>(longName.size()));
    // The second argument asks for the name to be remembered as a sample. "Ts01" is looked up
    // without it and therefore has none.
    GetSpeakerVolume("Ka0042", true);
    GetSpeakerVolume("Ts01", false);
    char buffer[4096];
    EXPECT_FALSE(GetSpeakerSampleVoice(2, buffer, sizeof buffer)) << "not remembered";
    ASSERT_TRUE(GetSpeakerSampleVoice(5, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Ka0042");
    ASSERT_TRUE(GetSpeakerSampleVoice(6, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), longName) << "a long value without its terminator is read whole";
    char small[8];
    // A buffer that is too small still counts as success: eight bytes hold seven letters and the
    // terminator.
    ASSERT_TRUE(GetSpeakerSampleVoice(6, small, sizeof small));
    EXPECT_STREQ(small, "kkkkkkk");

    SaveSampleVoices();
    // Switching away and back makes the registry read the file again, so the sample must have been
    // saved before this point.
    ASSERT_TRUE(RegistryUseFile(""));
    ASSERT_TRUE(RegistryUseFile(file));
    ASSERT_TRUE(GetSpeakerSampleVoice(5, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Ka0042");
    EXPECT_EQ(RegReadDword("voice", "KAEDE"), 100);
}

} // namespace
