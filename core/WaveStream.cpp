/*
 * Opens a wave file, finds its samples by parsing a growing part of its start, then serves seeks
 * and reads. Open must succeed first, since SeekData adds the data offset it found. Parsing moves
 * the same file position that Read uses, so SeekData has to come before the first read of samples.
 */
#include "core/WaveStream.h"

#include <algorithm>
#include <vector>

namespace {

constexpr DWORD kFirstHeaderRead = 4096;

} // namespace

bool WaveStream::Open(const char* path)
{
    if (!m_file.Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL))
        return false;
    DWORD sizeHigh = 0;
    m_fileBytes = m_file.GetSize(&sizeHigh);
    // Sizes are kept in one DWORD, so a file of 4 GB or more is refused.
    if (sizeHigh != 0 || m_fileBytes == INVALID_FILE_SIZE)
        return false;
    return ReadLayout();
}

bool WaveStream::SeekData(DWORD offset)
{
    // Added in 64 bits, as the sum of two DWORDs could wrap.
    const uint64_t at = uint64_t{m_layout.dataOffset} + offset;
    LONG high = static_cast<LONG>(at >> 32);
    return m_file.Seek(static_cast<LONG>(at & 0xFFFFFFFF), FILE_BEGIN, &high);
}

DWORD WaveStream::Read(BYTE* out, DWORD bytes)
{
    DWORD read = 0;
    return m_file.Read(out, bytes, &read) ? read : 0;
}

// Reads as much of the start as the header needs.
bool WaveStream::ReadLayout()
{
    std::vector<BYTE> header;
    for (DWORD wanted = kFirstHeaderRead;; wanted *= 4) {
        // Tries 4096, 16384, 65536 bytes and so on, never more than the file holds.
        wanted = std::min(wanted, m_fileBytes);
        header.resize(wanted);
        LONG high = 0;
        if (!m_file.Seek(0, FILE_BEGIN, &high) || Read(header.data(), wanted) != wanted)
            return false;
        const char* problem = nullptr;
        const WaveParse parse = FindWaveData(header.data(), wanted, m_fileBytes, &m_layout, &problem);
        if (parse != WaveParse::Incomplete)
            return parse == WaveParse::Ok;
    }
}
