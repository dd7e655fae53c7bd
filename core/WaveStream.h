// One WAV file open for streaming: its layout, and reads of its sample data.
#pragma once

#include "engine/files/File.h"
#include "engine/sound/WaveFile.h"

class WaveStream {
public:
    // Opens the file (on disk) and reads its header; false when it is not a
    // WAV that can play.
    bool Open(const char* path);

    const WaveLayout& Layout() const { return m_layout; }

    // To the sample at offset bytes into the data.
    bool SeekData(DWORD offset);
    // What the file holds of the bytes asked for.
    DWORD Read(BYTE* out, DWORD bytes);

private:
    bool ReadLayout();

    _CFile m_file;
    DWORD m_fileBytes = 0;
    WaveLayout m_layout{};
};
