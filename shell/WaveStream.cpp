/*
 * Presents a sound file as a stream of its sample bytes. Open measures the file and parses its
 * start into m_layout. SeekData then counts offsets from the beginning of the samples, so it needs
 * an Open that succeeded. Read continues from wherever the last seek or read left the file.
 */
#include "shell/WaveStream.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr DWORD kFirstHeaderRead = 4096;

} // namespace

bool WaveStream::Open(const char* path)
{
    // Releases the file of an earlier Open, whose handle would otherwise be lost.
    Close();
    std::string name(path);
    std::replace(name.begin(), name.end(), '\\', '/');
    m_file = std::fopen(name.c_str(), "rb");
    if (m_file == nullptr || std::fseek(m_file, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(m_file);
    if (size < 0)
        return false;
    m_fileBytes = static_cast<DWORD>(std::min<long>(size, 0x7FFFFFFF));
    return ReadLayout();
}

void WaveStream::Close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
}

bool WaveStream::SeekData(DWORD offset)
{
    return std::fseek(m_file, static_cast<long>(m_layout.dataOffset) + static_cast<long>(offset), SEEK_SET) == 0;
}

DWORD WaveStream::Read(BYTE* out, DWORD bytes) { return static_cast<DWORD>(std::fread(out, 1, bytes, m_file)); }

// Reads as much of the start as the header needs.
bool WaveStream::ReadLayout()
{
    std::vector<BYTE> header;
    // Tries 4096 bytes, then 16384, then 65536, never more than the file holds.
    for (DWORD wanted = kFirstHeaderRead;; wanted *= 4) {
        wanted = std::min(wanted, m_fileBytes);
        header.resize(wanted);
        if (std::fseek(m_file, 0, SEEK_SET) != 0 || Read(header.data(), wanted) != wanted)
            return false;
        const char* problem = nullptr;
        const WaveParse parse = FindWaveData(header.data(), wanted, m_fileBytes, &m_layout, &problem);
        if (parse != WaveParse::Incomplete)
            return parse == WaveParse::Ok;
    }
}
