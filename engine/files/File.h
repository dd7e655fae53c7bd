// _CFile: one plain file by game path, with the last error of its open,
// seek or tell kept beside the handle.
#pragma once

#include "platform/win32/FileApi.h"
#include "platform/win32/Types.h"

class _CFile {
public:
    _CFile() = default;
    // Opens at once when a name is given.
    _CFile(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation, DWORD flagsAndAttributes);
    ~_CFile();
    _CFile(const _CFile&) = delete;
    _CFile& operator=(const _CFile&) = delete;

    // Closes what is open, creates the path's missing folders, then opens.
    bool Open(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation, DWORD flagsAndAttributes);
    void Close();
    // A short read at the end of the file is a success.
    bool Read(void* buffer, DWORD count, DWORD* read);
    // A null buffer writes nothing and succeeds.
    bool Write(const void* buffer, DWORD count, DWORD* written);
    // The distance is (high word, or the low word's sign when there is no
    // high word) and the low word; the new position is not reported.
    bool Seek(LONG distanceLow, DWORD moveMethod, LONG* distanceHigh);
    // The low 32 bits of the position; 0xFFFFFFFF on failure.
    DWORD Tell(LONG* positionHigh);
    DWORD GetSize(DWORD* sizeHigh);
    bool IsOpen() const { return m_handle != nullptr; }

    DWORD LastError() const { return m_lastError; }

private:
    HANDLE m_handle = nullptr;
    DWORD m_lastError = 0;
};
