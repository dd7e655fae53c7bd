/*
 * Checks how DirectSound buffers are mixed, positioned and refused. Most tests use a loopback
 * device that advances only when Render pulls frames from it, so time is counted in frames and no
 * test has to sleep. The usual path is to create a buffer, fill it through Lock and Unlock, call
 * Play, render, and then look at the mix, the status or the play position. The fixture owns the
 * buffers and releases them before the device. The last test uses the process's own device instead
 * and waits on the clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/LoopbackSound.h"

namespace {

// The device and most buffers share this rate, so one rendered frame uses up one buffer frame.
constexpr DWORD kRate = 44100;
// Sources fade in over their first mixing step; samples are compared after it.
constexpr DWORD kSettleFrames = 1024;

// Derives the dependent fields: Pcm(2, 16) gives a block of 2 * 16 / 8 = 4 bytes and 44100 * 4 =
// 176400 bytes per second.
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate = kRate)
{
    const WORD blockAlign = static_cast<WORD>(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * blockAlign, blockAlign, bits, 0};
}

class LoopbackSoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(platform::CreateLoopbackDirectSound(kRate, &m_sound), DS_OK); }

    void TearDown() override
    {
        for (IDirectSoundBuffer* buffer : m_buffers)
            buffer->Release();
        m_sound->Release();
    }

    // The fixture keeps the reference, so tests must not release the result. Controls have to be
    // requested in flags here, since a buffer refuses to set a control it was created without.
    IDirectSoundBuffer* CreateBuffer(WAVEFORMATEX format, DWORD bytes, DWORD flags = DSBCAPS_CTRLVOLUME)
    {
        DSBUFFERDESC description{sizeof(DSBUFFERDESC), flags, bytes, 0, &format, {}};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(m_sound->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        if (buffer != nullptr)
            m_buffers.push_back(buffer);
        return buffer;
    }

    // Fills a 16-bit stereo buffer with one constant frame.
    IDirectSoundBuffer* ConstantStereoBuffer(int16_t left, int16_t right, DWORD frames, DWORD flags = DSBCAPS_CTRLVOLUME)
    {
        // A frame is two 16-bit samples, hence 4 bytes: 2205 frames make 8820 bytes.
        IDirectSoundBuffer* buffer = CreateBuffer(Pcm(2, 16), frames * 4, flags);
        std::vector<int16_t> samples(frames * 2);
        for (DWORD i = 0; i < frames; ++i) {
            samples[i * 2] = left;
            samples[i * 2 + 1] = right;
        }
        Write(buffer, 0, samples.data(), frames * 4);
        return buffer;
    }

    // Returns void because gtest's ASSERT macros need it; a failed one leaves only this helper,
    // and the test goes on.
    static void Write(IDirectSoundBuffer* buffer, DWORD offset, const void* bytes, DWORD count)
    {
        LPVOID part1 = nullptr;
        LPVOID part2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        // A range that runs past the end of the buffer comes back in two parts, the second at the
        // buffer's start. The source is split at bytes1 to match.
        ASSERT_EQ(buffer->Lock(offset, count, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
        std::memcpy(part1, bytes, bytes1);
        if (part2 != nullptr)
            std::memcpy(part2, static_cast<const BYTE*>(bytes) + bytes1, bytes2);
        ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    }

    // Returns interleaved samples: frame n has its left at n * 2 and its right at n * 2 + 1.
    // Rendering is also what moves play positions, so some callers drop the result and just let
    // time pass.
    std::vector<int16_t> Render(DWORD frames)
    {
        std::vector<int16_t> mix(frames * 2);
        platform::RenderLoopbackMix(m_sound, mix.data(), frames);
        return mix;
    }

    static DWORD Status(IDirectSoundBuffer* buffer)
    {
        DWORD status = 0;
        buffer->GetStatus(&status);
        return status;
    }

    // The position is in bytes, so callers multiply frame counts by the block size before
    // comparing.
    static DWORD PlayPosition(IDirectSoundBuffer* buffer)
    {
        DWORD play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        return play;
    }

    IDirectSound8* m_sound = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
};

TEST_F(LoopbackSoundTest, VolumePanAndSampleFormatsReachTheMix)
{
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        std::vector<BYTE> frame; // one frame of the buffer's format
        LONG volume;
        LONG pan;
        int left, right;
    };
    // Lays out one 16-bit stereo frame, left sample first.
    auto bytes16 = [](int16_t a, int16_t b) {
        std::vector<BYTE> out(4);
        std::memcpy(out.data(), &a, 2);
        std::memcpy(out.data() + 2, &b, 2);
        return out;
    };
    // Volume and pan are in hundredths of a decibel: -602 gives 10^(-602/2000), about 0.5, so
    // 10000 becomes 5000. A positive pan lowers the left side, a negative one the right. The mono
    // bytes 0x10, 0x27 are little-endian 0x2710, or 10000. 8-bit samples are unsigned around 128,
    // so 168 becomes 40 * 256 = 10240.
    const Case cases[] = {
        {"stereo passes through", Pcm(2, 16), bytes16(10000, -5000), 0, 0, 10000, -5000},
        {"-6 dB halves", Pcm(2, 16), bytes16(10000, -5000), -602, 0, 5000, -2500},
        {"silent at the minimum", Pcm(2, 16), bytes16(10000, -5000), -10000, 0, 0, 0},
        {"pan right mutes the left", Pcm(2, 16), bytes16(10000, 10000), 0, 10000, 0, 10000},
        {"pan left -6 dB on the right", Pcm(2, 16), bytes16(10000, 10000), 0, -602, 10000, 5000},
        {"mono 16-bit on both sides", Pcm(1, 16), {0x10, 0x27}, 0, 0, 10000, 10000},
        {"mono 8-bit around 128", Pcm(1, 8), {128 + 40}, 0, 0, 40 * 256, 40 * 256},
        {"stereo 8-bit", Pcm(2, 8), {128 - 20, 128 + 20}, 0, 0, -20 * 256, 20 * 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Longer than the 2048 frames rendered, so the buffer is still sounding at the compared
        // frame.
        const DWORD frames = 4410;
        IDirectSoundBuffer* buffer = CreateBuffer(c.format, frames * c.format.nBlockAlign,
                                                  DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN);
        std::vector<BYTE> content;
        for (DWORD i = 0; i < frames; ++i)
            content.insert(content.end(), c.frame.begin(), c.frame.end());
        Write(buffer, 0, content.data(), static_cast<DWORD>(content.size()));
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const std::vector<int16_t> mix = Render(2048);
        // Two steps of slack for rounding in the gain and the sample conversion.
        EXPECT_NEAR(mix[kSettleFrames * 2], c.left, 2);
        EXPECT_NEAR(mix[kSettleFrames * 2 + 1], c.right, 2);
        // The buffer stays alive until TearDown, so it is stopped, and 512 more frames are
        // rendered before the next row starts its own.
        buffer->Stop();
        Render(512);
    }
}

TEST_F(LoopbackSoundTest, PrimaryVolumeScalesEveryBuffer)
{
    // A primary buffer is created with no size and no format; the format is set afterwards through
    // SetFormat.
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr, {}};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(m_sound->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
    // Made without CreateBuffer, so it is handed to the fixture for release by hand.
    m_buffers.push_back(primary);
    const WAVEFORMATEX format = Pcm(2, 16);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    ASSERT_EQ(primary->SetVolume(-2000), DS_OK);

    IDirectSoundBuffer* buffer = ConstantStereoBuffer(10000, 10000, 4410);
    buffer->Play(0, 0, 0);
    const std::vector<int16_t> mix = Render(2048);
    // -2000 is -20 dB, a factor of 0.1: 10000 becomes 1000, although the buffer's own volume was
    // never touched.
    EXPECT_NEAR(mix[kSettleFrames * 2], 1000, 2);
}

TEST_F(LoopbackSoundTest, OneShotBufferEndsAndRewinds)
{
    IDirectSoundBuffer* buffer = ConstantStereoBuffer(8000, 8000, 2205); // 50 ms
    buffer->Play(0, 0, 0);
    Render(1000);
    EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);
    // 1000 frames of 4 bytes, give or take 300 frames, as the reported position need not match the
    // rendered count exactly.
    EXPECT_NEAR(static_cast<double>(PlayPosition(buffer)), 1000.0 * 4, 300.0 * 4);

    // With the earlier 1000 this makes 5410 frames, well past the buffer's 2205.
    const std::vector<int16_t> mix = Render(4410);
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(PlayPosition(buffer), 0u);
    // Frame 4000 of this render is frame 5000 since Play.
    EXPECT_EQ(mix[4000 * 2], 0) << "nothing after the end";
}

TEST_F(LoopbackSoundTest, LoopingBufferWrapsAndHearsWritesBehindThePlayPosition)
{
    const DWORD frames = 4410; // 100 ms
    IDirectSoundBuffer* buffer = ConstantStereoBuffer(1000, 1000, frames);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    // Three whole laps and 1000 frames more, so the position must have wrapped to about frame
    // 1000.
    Render(frames * 3 + 1000);
    EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    const DWORD play = PlayPosition(buffer);
    EXPECT_NEAR(static_cast<double>(play), 1000.0 * 4, 300.0 * 4);

    // The stream's way of refilling: everything behind the play position.
    std::vector<int16_t> fresh(frames * 2, 3000);
    // Together the two writes replace the whole buffer, split at the play position. Every sample
    // is the same, so both can copy from the start of fresh.
    Write(buffer, 0, fresh.data(), play);
    Write(buffer, play, fresh.data(), frames * 4 - play); // and ahead, past what is queued
    const std::vector<int16_t> lap = Render(frames * 2);
    // Frame 4510 lies more than a full lap after the writes, when older queued sound has played
    // out, so the value must match exactly.
    EXPECT_EQ(lap[(frames + 100) * 2], 3000);
}

TEST_F(LoopbackSoundTest, StopKeepsThePositionAndPlayResumes)
{
    // One second long, so it cannot run out during this test and pass for a stopped buffer.
    IDirectSoundBuffer* buffer = ConstantStereoBuffer(500, 500, 44100);
    buffer->Play(0, 0, 0);
    Render(8820);
    buffer->Stop();
    // A short render after Stop comes before the position is read; the later 4410 frames must then
    // leave that position unchanged.
    Render(256);
    const DWORD stoppedAt = PlayPosition(buffer);
    EXPECT_NEAR(static_cast<double>(stoppedAt), 8820.0 * 4, 300.0 * 4);
    EXPECT_EQ(Status(buffer), 0u);
    Render(4410);
    EXPECT_EQ(PlayPosition(buffer), stoppedAt);

    // Play takes no position: it goes on from where the buffer stopped.
    buffer->Play(0, 0, 0);
    Render(4410);
    EXPECT_NEAR(static_cast<double>(PlayPosition(buffer)), stoppedAt + 4410.0 * 4, 300.0 * 4);

    // Byte 4 is frame 1. Playback had reached about frame 13230, so a position below 600 frames
    // shows that the jump took effect.
    ASSERT_EQ(buffer->SetCurrentPosition(4), DS_OK);
    Render(256);
    EXPECT_LT(PlayPosition(buffer), 600u * 4);
}

TEST_F(LoopbackSoundTest, FrequencyChangesThePlayRate)
{
    IDirectSoundBuffer* buffer = CreateBuffer(Pcm(1, 16, 22050), 22050 * 2, DSBCAPS_CTRLFREQUENCY);
    ASSERT_EQ(buffer->SetFrequency(44100), DS_OK);
    buffer->Play(0, 0, 0);
    Render(4410); // 100 ms at double speed: 200 ms of the buffer
    // 4410 buffer frames of 2 bytes are 8820. At the original rate it would be about 4410 bytes,
    // far outside the tolerance of 1200.
    EXPECT_NEAR(static_cast<double>(PlayPosition(buffer)), 4410.0 * 2, 600.0 * 2);
    DWORD frequency = 0;
    ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    buffer->GetFrequency(&frequency);
    // The buffer reports its real rate, not the constant that asked for it.
    EXPECT_EQ(frequency, 22050u);
}

TEST_F(LoopbackSoundTest, BadRequestsAreRefused)
{
    IDirectSoundBuffer* buffer = nullptr;
    WAVEFORMATEX format = Pcm(2, 16);
    // One description serves all the refusals; each faulty field is put right before the next is
    // broken.
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), 0, 4096, 0, &format, {}};

    WAVEFORMATEX bad = format;
    bad.wBitsPerSample = 24;
    // Matches 24-bit stereo, 2 * 3 bytes, so the block size agrees with the sample size.
    bad.nBlockAlign = 6;
    description.lpwfxFormat = &bad;
    EXPECT_EQ(m_sound->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_BADFORMAT);
    bad = format;
    bad.nChannels = 6;
    EXPECT_EQ(m_sound->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_BADFORMAT);
    description.lpwfxFormat = &format;
    // Less than one 4-byte frame.
    description.dwBufferBytes = 2;
    EXPECT_EQ(m_sound->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_INVALIDPARAM);
    description.dwBufferBytes = 4096;
    description.dwSize = 20;
    EXPECT_EQ(m_sound->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_INVALIDPARAM);
    // None of the refused calls handed out a buffer.
    EXPECT_EQ(buffer, nullptr);

    IDirectSoundBuffer* plain = CreateBuffer(format, 4096, 0);
    EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);

    IDirectSoundBuffer* controlled = CreateBuffer(format, 4096, DSBCAPS_CTRLVOLUME);
    // The range runs from -10000 to 0; these two values lie just outside either end.
    EXPECT_EQ(controlled->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(controlled->SetVolume(-10001), DSERR_INVALIDPARAM);

    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // Offset 4096 is one past the last byte, and 4097 bytes are one more than the buffer holds.
    EXPECT_EQ(plain->Lock(4096, 4, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(plain->Lock(0, 4097, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
    // 4000 + 200 runs past 4096: 96 bytes remain up to the end, and the other 104 wrap to the
    // start.
    ASSERT_EQ(plain->Lock(4000, 200, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 96u);
    EXPECT_EQ(bytes2, 104u);
    EXPECT_EQ(plain->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    // One byte more than the part that Lock returned.
    EXPECT_EQ(plain->Unlock(part1, bytes1 + 1, nullptr, 0), DSERR_INVALIDPARAM);

    IDirectSoundBuffer8* buffer8 = nullptr;
    ASSERT_EQ(plain->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer8)), DS_OK);
    buffer8->Release();
}

// The process's own device: with ALSOFT_DRIVERS=null (as the tests run) or no
// sound card at all, buffers still play out in real time.
TEST(SharedSoundDeviceTest, BuffersPlayOutInRealTime)
{
    int drivers = 0;
    // The lambda captures nothing so that it can convert to the C callback; the counter travels
    // through the context pointer. Returning TRUE keeps the enumeration going.
    DirectSoundEnumerateA([](GUID*, LPCSTR, LPCSTR, LPVOID count) -> BOOL {
        ++*static_cast<int*>(count);
        return TRUE;
    }, &drivers);
    EXPECT_GE(drivers, 1);

    IDirectSound8* sound = nullptr;
    // A null id picks the default device.
    ASSERT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DS_OK);
    DSCAPS caps{sizeof(DSCAPS), 0};
    EXPECT_EQ(sound->GetCaps(&caps), DS_OK);

    WAVEFORMATEX format = Pcm(2, 16);
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 4410 * 4, 0, &format, {}};
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(sound->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    buffer->Play(0, 0, 0);
    DWORD status = DSBSTATUS_PLAYING;
    // Time passes by itself on this device, so the status is polled. If three seconds go by, the
    // playing bit is still set and the check below fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while ((status & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        buffer->GetStatus(&status);
    }
    EXPECT_EQ(status, 0u) << "a 100 ms buffer ends";

    DWORD versionMS = 0;
    DWORD versionLS = 0;
    EXPECT_TRUE(GetSoundDriverFileVersion("libopenal.so.1", &versionMS, &versionLS));
    EXPECT_GT(versionMS, 0u);
    // There is no fixture here, so the buffer and then the device are released by hand.
    buffer->Release();
    sound->Release();
}

} // namespace
