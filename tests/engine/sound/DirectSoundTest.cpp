/*
 * Tests the sound manager, its sounds and the reading of sound files. The fixture creates the
 * global g_SoundManager on a test window and deletes it afterwards; sounds come from its
 * CreateBuffer or from PlaySoundFile, and the test releases those it keeps a pointer to. A sound
 * has a volume of its own while its buffer plays at that volume limited by the master cap, so the
 * tests read both. Fades are driven by calling FadeTick directly, whereas one-shot sounds need the
 * window's messages pumped before they are deleted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/DirectSound.h"
#include "engine/sound/SoundAttenuation.h"
#include "engine/sound/SoundDrivers.h"
#include "engine/sound/SoundFile.h"
#include "platform/win32/Memory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/TempFolder.h"
#include "tests/support/platform/TestWindow.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

constexpr DWORD kPanVolume = DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
// 22050 samples of 2 bytes make 44100 bytes a second, so the 22050 bytes that Create asks for by
// default last half a second.
const WAVEFORMATEX kMono16 = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};

TEST(SoundAttenuationTest, VolumesAndAttenuationsFollowTheLogCurve)
{
    // The curve is 2000 times the natural logarithm: ln 0.5 is -0.693, giving -1386. For 0.0001 it
    // would give about -18420, which is held at -10000, and that lower end converts back to
    // exactly 0.
    EXPECT_EQ(VolumeToAttenuation(0.5f), -1386);
    EXPECT_EQ(VolumeToAttenuation(0.0f), -10000);
    EXPECT_EQ(VolumeToAttenuation(-1.0f), -10000);
    EXPECT_EQ(VolumeToAttenuation(1.0f), 0);
    EXPECT_EQ(VolumeToAttenuation(0.0001f), -10000);
    EXPECT_EQ(AttenuationToVolume(-10000), 0.0f);
    EXPECT_EQ(AttenuationToVolume(-20000), 0.0f);
    EXPECT_EQ(AttenuationToVolume(0), 1.0f);
    EXPECT_NEAR(AttenuationToVolume(-1386), 0.5f, 0.001f);
}

// A sound manager on a window of the test's thread, over OpenAL's null output.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateDirectSound(m_window.Handle(), nullptr), DS_OK); }
    // Also runs after a test that has already deleted the manager itself, so a second call has to
    // be harmless.
    void TearDown() override { DeleteDirectSound(); }

    DSSound* Create(DWORD bytes = 22050)
    {
        DSSound* sound = nullptr;
        EXPECT_EQ(g_SoundManager->CreateBuffer(&sound, kPanVolume, &kMono16, nullptr, bytes), DS_OK);
        return sound;
    }

    static LONG BufferVolume(DSSound* sound)
    {
        // Attenuations are never positive, so a leftover 1 shows that GetVolume did not write a
        // value.
        LONG volume = 1;
        sound->GetBuffer()->GetVolume(&volume);
        return volume;
    }

    TestWindow m_window;
};

TEST_F(SoundManagerTest, StartUpListsTheDriverItTook)
{
    ASSERT_EQ(GetSoundDriverCount(), 1);
    const SoundDriverInfo* driver = GetSoundDriver(0);
    EXPECT_STREQ(driver->driverFileName, "libopenal.so.1");
    EXPECT_NE(driver->versionMS, 0);
    EXPECT_EQ(GetSoundDriver(1), nullptr);
}

TEST_F(SoundManagerTest, TheMasterCapLimitsEverySoundAndLetsGo)
{
    DSSound* sound = Create();
    EXPECT_EQ(sound->SetVolume(-500), DS_OK);
    EXPECT_EQ(BufferVolume(sound), -500);
    // The buffer takes the lower of the sound's volume and the cap, here -2000 instead of -500.
    // The sound's own -500 is kept, which is why lifting the cap brings it back.
    g_SoundManager->SetMasterVolume(-2000);
    EXPECT_EQ(BufferVolume(sound), -2000);
    DSSound* later = Create();
    EXPECT_EQ(BufferVolume(later), -2000) << "a new sound starts at the cap";
    g_SoundManager->SetMasterVolume(0);
    EXPECT_EQ(BufferVolume(sound), -500);
    EXPECT_EQ(sound->GetVolume(), -500);
    EXPECT_EQ(sound->SetVolume(-500), 0) << "unchanged";
    later->Release();
    sound->Release();
}

TEST_F(SoundManagerTest, FadesRunAHundredTicksAndEndOnTheTarget)
{
    struct Case {
        LONG target;
        LONG afterFirstTick;
        LONG afterTick99;
    };
    // The step is a hundredth of the way, cut to a whole number: -1000 moves by -10 a tick and
    // stands at -990 after 99. For -50 the step is 0, so the volume stays at 0 until the last tick
    // sets the target itself.
    const Case cases[] = {{-1000, -10, -990}, {-50, 0, 0}, {-2000, -20, -1980}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        DSSound* sound = Create();
        sound->FadeVolume(c.target, 1000);
        // The ticks are called by hand with this id; no messages are pumped here, so the real
        // timer adds none of its own.
        const UINT_PTR timer = sound->FadeTimerId();
        DSSound::FadeTick(m_window.Handle(), WM_TIMER, timer, 0);
        EXPECT_EQ(sound->GetVolume(), c.afterFirstTick);
        for (int tick = 2; tick <= 99; ++tick)
            DSSound::FadeTick(m_window.Handle(), WM_TIMER, timer, 0);
        EXPECT_EQ(sound->GetVolume(), c.afterTick99);
        DSSound::FadeTick(m_window.Handle(), WM_TIMER, timer, 0);
        EXPECT_EQ(sound->GetVolume(), c.target);
        EXPECT_EQ(BufferVolume(sound), c.target);
        EXPECT_FALSE(KillTimer(m_window.Handle(), timer)) << "the last tick ends the timer";
        sound->Release();
    }
}

TEST_F(SoundManagerTest, AFadeUnderTheCapPlaysAtTheCap)
{
    g_SoundManager->SetMasterVolume(-3000);
    DSSound* sound = Create();
    sound->FadeVolume(-1000, 100);
    for (int tick = 1; tick <= 100; ++tick)
        DSSound::FadeTick(m_window.Handle(), WM_TIMER, sound->FadeTimerId(), 0);
    // The fade runs its full course on the sound's own volume, although the buffer stays at the
    // cap throughout.
    EXPECT_EQ(sound->GetVolume(), -1000);
    EXPECT_EQ(BufferVolume(sound), -3000);
    sound->Release();
}

TEST_F(SoundManagerTest, AOneShotSoundIsDeletedWhenItStopsEvenWhileFading)
{
    DSSound* sound = Create(2205); // 50 ms
    ASSERT_EQ(sound->PlayAndDelete(), DS_OK);
    // The fade is to last 3 seconds and the sound only 50 ms, so the sound is deleted with its
    // fade timer still running.
    sound->FadeVolume(-1000, 3000);
    // The sound may be deleted during the pumping, so from here its pointer is only looked up and
    // not followed.
    EXPECT_TRUE(m_window.PumpUntil([&] { return !g_SoundManager->HasSound(sound); }, 3000));
}

TEST_F(SoundManagerTest, SoundsAreFoundByNameAndReordered)
{
    DSSound* first = Create();
    DSSound* second = Create();
    ASSERT_EQ(first->SetName("bell"), S_OK);
    ASSERT_EQ(second->SetName("bell"), S_OK);
    // A search returns the first match in the manager's order and respects case. Moving the first
    // sound to the back makes the other one the match, while the ids stay as they were given.
    EXPECT_EQ(g_SoundManager->FindSound("bell"), first);
    EXPECT_EQ(g_SoundManager->FindSound("Bell"), nullptr);
    EXPECT_TRUE(g_SoundManager->MoveSoundToBack(first));
    EXPECT_EQ(g_SoundManager->FindSound("bell"), second);
    EXPECT_EQ(second->GetId(), first->GetId() + 1);

    // Release returns the references left; at 0 the sound is gone, and its pointer serves below
    // merely as a value the manager no longer knows.
    EXPECT_EQ(second->Release(), 0);
    EXPECT_FALSE(g_SoundManager->HasSound(second));
    EXPECT_FALSE(g_SoundManager->MoveSoundToBack(second));
    first->Release();
}

TEST_F(SoundManagerTest, FailuresAreLoggedAndGiveNoSound)
{
    LogCapture log;
    // Not null on purpose, so the null checked below shows that the failed call cleared it.
    DSSound* sound = reinterpret_cast<DSSound*>(1);
    // The sizes agree with each other (6 channels of 2 bytes are 12, times 22050 is 264600),
    // leaving the channel count as the reason for the refusal.
    const WAVEFORMATEX bad = {WAVE_FORMAT_PCM, 6, 22050, 264600, 12, 16, 0};
    EXPECT_EQ(g_SoundManager->CreateBuffer(&sound, kPanVolume, &bad, nullptr, 1200), DSERR_BADFORMAT);
    EXPECT_EQ(sound, nullptr);
    EXPECT_TRUE(log.Contains("DirectSound::CreateBuffer: DSERR_BADFORMAT")) << log.Text();

    EXPECT_EQ(g_SoundManager->CreateWaveBuffer("/no/such/sound.wav", &sound, kPanVolume, 0, 1.0f), E_FAIL);
    EXPECT_TRUE(log.Contains("DirectSound::CreateWaveBuffer: E_FAIL \"/no/such/sound.wav\"")) << log.Text();

    // The free functions can be called without a manager and must then return E_FAIL.
    DeleteDirectSound();
    EXPECT_EQ(PlaySoundFile("/no/such/sound.wav", 0, nullptr, kPanVolume, 1.0f), E_FAIL);
    EXPECT_EQ(CreateWaveBuffer("/no/such/sound.wav", &sound, kPanVolume, 0, 1.0f), E_FAIL);
}

TEST_F(SoundManagerTest, SoundFilesPlayOnceAndGo)
{
    TempFolder folder;
    // 1103 samples at 22050 a second last about 50 ms.
    folder.Write("beep.wav", Wave16(1, 22050, std::vector<int16_t>(1103, 1000)));
    const std::string path = folder.File("beep.wav");

    DSSound* kept = nullptr;
    // Asking for the sound makes the caller responsible for releasing it; with a null pointer, as
    // further down, there is nothing to release.
    ASSERT_EQ(PlaySoundFile(path.c_str(), -700, &kept, kPanVolume, 1.0f), DS_OK);
    EXPECT_EQ(kept->GetVolume(), -700);
    EXPECT_EQ(BufferVolume(kept), -700);
    kept->Release();

    ASSERT_EQ(PlaySoundFile(path.c_str(), -700, nullptr, kPanVolume, 1.0f), DS_OK);
    DSSound* playing = nullptr;
    ASSERT_EQ(PlaySoundFile(path.c_str(), 0, &playing, kPanVolume, 1.0f), DS_OK);
    // The name lets the wait below notice the deletion without touching the pointer.
    playing->SetName("watched");
    playing->PlayAndDelete();
    EXPECT_TRUE(m_window.PumpUntil([] { return g_SoundManager->FindSound("watched") == nullptr; }, 3000));
}

TEST(ReadSoundFileTest, OnlyTheStartOfALongFileIsRead)
{
    TempFolder folder;
    std::string data(100000, '\0');
    // The bytes run through all 256 values before repeating, so data read from a slightly wrong
    // offset would not match.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    // A header longer than the first read's allowance.
    folder.Write("long.wav", RiffWave(RiffChunk("LIST", std::string(6000, 'x')) +
                                      RiffChunk("fmt ", PcmFormatBody(2, 22050, 16)) + RiffChunk("data", data)));
    const std::string path = folder.File("long.wav");

    WAVEFORMATEX format{};
    // With no buffer to fill, the call reports the format and the full data size.
    EXPECT_EQ(ReadSoundFile(path.c_str(), &format, nullptr, 0, 1.0f), data.size()) << "the size from the header";
    EXPECT_EQ(format.nChannels, 2);

    BYTE* buffer = nullptr;
    // The maximum cuts the data to 1000 bytes. The caller owns the buffer and frees it with
    // LocalFree.
    ASSERT_EQ(ReadSoundFile(path.c_str(), &format, &buffer, 1000, 1.0f), 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 1000), data.substr(0, 1000));
    LocalFree(buffer);

    // 0x40000 is 262144, more than the 100000 bytes of data, so the rest is filled with silence,
    // which is 0 for 16-bit sound.
    ASSERT_EQ(ReadSoundFile(path.c_str(), &format, &buffer, 0x40000, 1.0f), 0x40000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), data.size()), data);
    EXPECT_EQ(buffer[0x40000 - 1], 0);
    LocalFree(buffer);
}

} // namespace
