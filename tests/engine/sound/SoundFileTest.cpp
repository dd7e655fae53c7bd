/*
 * Feeds file images of WAV, MP3 and Ogg Vorbis to DecodeSoundImage and compares the format and PCM
 * that come back. Decode wraps that call, copies the PCM into a string and frees the buffer, so
 * tests compare plain values. WAV images are built chunk by chunk in memory, while the intact MP3
 * and Ogg images come from the fixture folder. A rejected image shows in two ways, a size of 0 and
 * a line in the log, so the LogCapture has to exist before the call. FindWaveData and
 * ApplySoundGain are also tested directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sound/SoundFile.h"
#include "platform/win32/Memory.h"
#include "engine/sound/WaveFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

std::string Fixture(const char* name)
{
    const char* folder = std::getenv("TAMARO_FIXTURES");
    // A file that cannot be opened gives an empty string, so the tests that use it then fail on
    // their own checks.
    std::ifstream in(std::string(folder != nullptr ? folder : "tests/fixtures") + "/sound/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decodes a whole file image; the PCM comes back as a string.
struct Decoded {
    DWORD bytes = 0;
    WAVEFORMATEX format{};
    std::string pcm;
};

// `maxBytes` of 0 means no maximum, and `fileBytes` of 0 means that the image is the whole file.
Decoded Decode(const std::string& image, DWORD maxBytes = 0, float gain = 1.0f, DWORD fileBytes = 0)
{
    Decoded result;
    BYTE* buffer = nullptr;
    const DWORD size = static_cast<DWORD>(image.size());
    result.bytes = DecodeSoundImage("test.snd", reinterpret_cast<const BYTE*>(image.data()), size,
                                    fileBytes != 0 ? fileBytes : size, &result.format, &buffer, maxBytes, gain);
    if (buffer != nullptr) {
        // Takes the larger count so that padding is part of the comparison; this relies on the
        // buffer holding `maxBytes` whenever a maximum is given.
        result.pcm.assign(reinterpret_cast<const char*>(buffer), std::max(result.bytes, maxBytes));
        LocalFree(buffer);
    }
    return result;
}

std::string Samples16(std::initializer_list<int16_t> samples)
{
    std::string bytes;
    // Copies the samples as they lie in memory, which matches WAV's low byte first on a
    // little-endian machine.
    for (int16_t sample : samples)
        bytes.append(reinterpret_cast<const char*>(&sample), 2);
    return bytes;
}

TEST(WaveFileTest, ChunksAreWalkedToTheFormatAndTheData)
{
    const std::string data = Samples16({100, -100, 200, -200});
    // The "LIST" body has an odd length of 3, so a pad byte follows it; a walk that forgot the pad
    // would miss the next chunk by one byte.
    const std::string file = RiffWave(RiffChunk("LIST", "odd") + RiffChunk("fmt ", PcmFormatBody(2, 22050, 16)) +
                                      RiffChunk("fact", std::string(4, '\0')) + RiffChunk("data", data));
    const Decoded decoded = Decode(file);
    EXPECT_EQ(decoded.bytes, data.size());
    EXPECT_EQ(decoded.pcm, data);
    EXPECT_EQ(decoded.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(decoded.format.nChannels, 2);
    EXPECT_EQ(decoded.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(decoded.format.nBlockAlign, 4);

    WaveLayout layout{};
    const char* problem = nullptr;
    ASSERT_EQ(FindWaveData(reinterpret_cast<const BYTE*>(file.data()), static_cast<DWORD>(file.size()),
                           static_cast<DWORD>(file.size()), &layout, &problem),
              WaveParse::Ok);
    // RIFF header 12, LIST 8 + 3 + 1 pad, format 8 + 16, fact 8 + 4, then the data chunk's own
    // header of 8: the samples start at 68.
    EXPECT_EQ(layout.dataOffset, 12u + 12u + 24u + 12u + 8u);
}

TEST(WaveFileTest, ALyingDataSizeIsCutToTheFile)
{
    const std::string data = Samples16({1, 2, 3, 4, 5}); // 10 bytes
    // The header claims 1000000 bytes where 10 exist. A stereo 16-bit frame is 4 bytes, so 10 is
    // cut down to 8.
    const std::string file =
        RiffWave(RiffChunk("fmt ", PcmFormatBody(2, 8000, 16)) + RiffChunk("data", data, 1000000));
    const Decoded decoded = Decode(file);
    EXPECT_EQ(decoded.bytes, 8u) << "cut to the file and to whole frames";
    EXPECT_EQ(decoded.pcm, data.substr(0, 8));
}

TEST(WaveFileTest, AMaximumPadsWithSilence)
{
    const std::string data(400, '\x11');
    const std::string file = RiffWave(RiffChunk("fmt ", PcmFormatBody(1, 8000, 16)) + RiffChunk("data", data));
    // The size returned is the maximum, not the 400 bytes the file holds; the other 600 are
    // silence.
    Decoded decoded = Decode(file, 1000);
    EXPECT_EQ(decoded.bytes, 1000u);
    EXPECT_EQ(decoded.pcm.substr(0, 400), data);
    EXPECT_EQ(decoded.pcm.substr(400), std::string(600, '\0'));

    // 8-bit silence is 128, not 0.
    const std::string file8 = RiffWave(RiffChunk("fmt ", PcmFormatBody(1, 8000, 8)) + RiffChunk("data", "\x10\x20"));
    decoded = Decode(file8, 4);
    EXPECT_EQ(decoded.pcm, std::string("\x10\x20\x80\x80", 4));
}

TEST(WaveFileTest, AHeaderBeyondTheImageAsksForMore)
{
    const std::string file = RiffWave(RiffChunk("LIST", std::string(3000, 'x')) +
                                      RiffChunk("fmt ", PcmFormatBody(1, 8000, 16)) + RiffChunk("data", "abcd"));
    WaveLayout layout{};
    const char* problem = nullptr;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(file.data());
    // The format chunk starts at 12 + 8 + 3000 = 3020, past the 1000 bytes given but within the
    // file size. That must be reported as incomplete and not as an error, so that a caller can
    // read more and try again.
    EXPECT_EQ(FindWaveData(bytes, 1000, static_cast<DWORD>(file.size()), &layout, &problem), WaveParse::Incomplete);
    EXPECT_EQ(FindWaveData(bytes, static_cast<DWORD>(file.size()), static_cast<DWORD>(file.size()), &layout, &problem),
              WaveParse::Ok);
    EXPECT_EQ(layout.dataBytes, 4u);
}

TEST(WaveFileTest, MalformedFilesAreRejectedWithALogLine)
{
    const std::string format = RiffChunk("fmt ", PcmFormatBody(1, 8000, 16));
    const std::string data = RiffChunk("data", "abcd");
    struct Case {
        const char* name;
        std::string file;
        const char* logged;
    };
    // In "chunk past the end" the size would wrap a 32-bit offset: 20 + 0xFFFFFFF0 comes out as 4,
    // back inside the file. The walk has to stop there, so the valid format chunk behind it is not
    // found.
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"not RIFF", "RIFX" + std::string(40, '\0'), "not a RIFF WAVE file"},
        {"no data", RiffWave(format), "there is no data chunk"},
        {"no format", RiffWave(data), "the data comes before the format"},
        {"short format", RiffWave(RiffChunk("fmt ", "12345678") + data), "the format chunk is too short"},
        {"cut format", RiffWave(RiffChunk("fmt ", "1234", 16)), "the format chunk is cut off"},
        {"24-bit", RiffWave(RiffChunk("fmt ", PcmFormatBody(1, 8000, 24)) + data), "only 8- or 16-bit"},
        {"six channels", RiffWave(RiffChunk("fmt ", PcmFormatBody(6, 8000, 16)) + data), "only 8- or 16-bit"},
        {"chunk past the end", RiffWave(RiffChunk("LIST", "x", 0xFFFFFFF0u) + format + data), "there is no format chunk"},
        {"empty data", RiffWave(format + RiffChunk("data", "")), "there is no sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(Decode(c.file).bytes, 0u);
        EXPECT_TRUE(log.Contains(std::string("dslib:WAV Error(test.snd): ") + c.logged)) << log.Text();
    }
}

TEST(Mp3ImageTest, TagsBeforeAndAfterTheFramesAreLeftOut)
{
    const std::string tagged = Fixture("tagged.mp3");
    ASSERT_GT(tagged.size(), 128u + 10u);
    ASSERT_EQ(tagged.compare(0, 3, "ID3"), 0);
    ASSERT_EQ(tagged.compare(tagged.size() - 128, 3, "TAG"), 0);
    // An ID3v2 tag stores its size in four bytes of 7 bits each, not counting its 10-byte header.
    // Bytes 0, 0, 2, 1 would mean 2 * 128 + 1 = 257, so the frames would start at 267.
    const size_t id3Bytes = 10 + ((tagged[6] & 0x7F) << 21 | (tagged[7] & 0x7F) << 14 | (tagged[8] & 0x7F) << 7 |
                                  (tagged[9] & 0x7F));
    // Cuts off the tag in front and the 128-byte "TAG" block at the end.
    const std::string frames = tagged.substr(id3Bytes, tagged.size() - id3Bytes - 128);

    const Decoded decoded = Decode(tagged);
    EXPECT_EQ(decoded.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(decoded.format.nChannels, 1);
    EXPECT_EQ(decoded.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(decoded.format.wBitsPerSample, 16);
    // The expected size is 8820 bytes, with 1152 samples of leeway because MP3 is coded in whole
    // frames.
    EXPECT_NEAR(static_cast<double>(decoded.bytes), 4410.0 * 2, 1152.0 * 2) << "0.2 s of mono";
    EXPECT_EQ(decoded.pcm, Decode(frames).pcm) << "the same sound as the bare frames";
}

TEST(Mp3ImageTest, BadFramesAreRejectedWithALogLine)
{
    struct Case {
        const char* name;
        std::string file;
        const char* logged;
    };
    // In the third byte, 00 gives bit rate index 0 and 9C sets both sample rate bits; F9 in the
    // second byte leaves the layer bits at 00. "header only" is one byte short of the four needed,
    // and "no frames" has a valid header followed by bytes that do not decode.
    const Case cases[] = {
        {"free bit rate", std::string("\xFF\xFB\x00\x00", 4) + std::string(100, '\0'), "first frame header"},
        {"reserved rate", std::string("\xFF\xFB\x9C\x00", 4) + std::string(100, '\0'), "first frame header"},
        {"reserved layer", std::string("\xFF\xF9\x90\x00", 4) + std::string(100, '\0'), "first frame header"},
        {"header only", std::string("\xFF\xFB\x90", 3), "first frame header"},
        {"no frames", std::string("\xFF\xFB\x90\x00", 4) + std::string(300, '\x55'), "no frame could be decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(Decode(c.file).bytes, 0u);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

TEST(OggImageTest, StereoDecodesToFourBytesASample)
{
    const Decoded decoded = Decode(Fixture("stereo4410.ogg"));
    // 4410 samples for each of two channels, 2 bytes apiece, make 17640 bytes.
    EXPECT_EQ(decoded.bytes, 4410u * 4);
    EXPECT_EQ(decoded.format.nChannels, 2);
    EXPECT_EQ(decoded.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(decoded.format.nBlockAlign, 4);
    EXPECT_EQ(decoded.format.wBitsPerSample, 16);

    // The maximum also applies to Ogg: 400 bytes are 100 stereo frames.
    const Decoded limited = Decode(Fixture("stereo4410.ogg"), 400);
    EXPECT_EQ(limited.bytes, 400u);
}

TEST(OggImageTest, DamagedStreamsAreRejectedWithALogLine)
{
    const std::string ogg = Fixture("stereo4410.ogg");
    std::string damagedHeader = ogg;
    damagedHeader[40] ^= 0x5A; // inside the identification header
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"magic only", "OggS"},
        {"first page only", ogg.substr(0, 200)},
        {"damaged header", damagedHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(Decode(c.file).bytes, 0u);
        // Just the prefix is compared, so the reason after it may differ from case to case.
        EXPECT_TRUE(log.Contains("dslib:Ogg/Vorbis Error(test.snd): ")) << log.Text();
    }
}

TEST(SoundGainTest, SamplesAreScaledTruncatedAndClamped)
{
    const WAVEFORMATEX pcm16{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    std::string samples = Samples16({1000, -1000, 30000, -30000, 3});
    ApplySoundGain(pcm16, reinterpret_cast<BYTE*>(samples.data()), static_cast<DWORD>(samples.size()), 1.5f);
    // 3 * 1.5 = 4.5 is cut to 4, and 45000 and -45000 are held at the 16-bit limits.
    EXPECT_EQ(samples, Samples16({1500, -1500, 32767, -32768, 4}));

    const WAVEFORMATEX pcm8{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
    // 8-bit samples are scaled around their silence at 128: 138 is 10 above and becomes 148, 250
    // would become 372 and is held at 255, and 5 would fall to -118 and is held at 0.
    BYTE bytes8[] = {128, 138, 118, 250, 5};
    ApplySoundGain(pcm8, bytes8, sizeof bytes8, 2.0f);
    const BYTE expected8[] = {128, 148, 108, 255, 0};
    EXPECT_EQ(std::memcmp(bytes8, expected8, sizeof bytes8), 0);

    // The gain passed to the decoder is applied to the decoded samples as well.
    const std::string file = Wave16(1, 8000, {100, -100});
    EXPECT_EQ(Decode(file, 0, 0.5f).pcm, Samples16({50, -50}));
}

} // namespace
