#include "tests/support/platform/WaveBytes.h"

namespace {

void AppendLittle(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string RiffChunk(const char* id, const std::string& body, uint32_t declaredSize)
{
    std::string chunk(id, 4);
    AppendLittle(chunk, declaredSize, 4);
    chunk += body;
    if (body.size() & 1)
        chunk.push_back('\0');
    return chunk;
}

std::string RiffChunk(const char* id, const std::string& body)
{
    return RiffChunk(id, body, static_cast<uint32_t>(body.size()));
}

std::string PcmFormatBody(uint16_t channels, uint32_t rate, uint16_t bits)
{
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    std::string body;
    AppendLittle(body, 1, 2);
    AppendLittle(body, channels, 2);
    AppendLittle(body, rate, 4);
    AppendLittle(body, rate * blockAlign, 4);
    AppendLittle(body, blockAlign, 2);
    AppendLittle(body, bits, 2);
    return body;
}

std::string RiffWave(const std::string& chunks)
{
    std::string file = "RIFF";
    AppendLittle(file, static_cast<uint32_t>(4 + chunks.size()), 4);
    return file + "WAVE" + chunks;
}

std::string Wave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    std::string data;
    for (int16_t sample : samples)
        AppendLittle(data, static_cast<uint16_t>(sample), 2);
    return RiffWave(RiffChunk("fmt ", PcmFormatBody(channels, rate, 16)) + RiffChunk("data", data));
}
