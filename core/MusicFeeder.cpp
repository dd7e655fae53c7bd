#include "core/MusicFeeder.h"

#include <algorithm>
#include <cstring>

#include "core/MusicStream.h"

MusicFeeder::MusicFeeder(int mode, WaveStream& current, WaveStream* loop, DWORD readPosition)
    : m_mode(mode), m_current(&current), m_loop(loop), m_readPosition(readPosition)
{
}

void MusicFeeder::Fill(BYTE* out, DWORD bytes)
{
    while (bytes > 0 && !m_ended) {
        const DWORD dataBytes = m_current->Layout().dataBytes;
        const DWORD wanted = std::min(bytes, dataBytes - std::min(m_readPosition, dataBytes));
        const DWORD got = wanted > 0 ? m_current->Read(out, wanted) : 0;
        out += got;
        bytes -= got;
        m_readPosition += got;
        if (got == wanted && m_readPosition < dataBytes)
            continue;
        // The end of the data, or of what the file really holds. A file that
        // gives nothing from the start of its data would wrap for ever.
        const bool nothingFromTheStart = got == 0 && m_readPosition == 0;
        if (nothingFromTheStart || !WrapAround())
            m_ended = true;
    }
    const BYTE silence = m_current->Layout().format.wBitsPerSample == 8 ? 0x80 : 0;
    std::memset(out, silence, bytes);
}

bool MusicFeeder::WrapAround()
{
    if (m_mode == kMusicOnce)
        return false;
    if (m_mode == kMusicIntroThenLoop && m_loop != nullptr) {
        m_current = m_loop;
        m_loop = nullptr;
    }
    m_readPosition = 0;
    return m_current->Layout().dataBytes > 0 && m_current->SeekData(0);
}
