/*
 * Wraps one Win32 file handle, with null as the mark that nothing is open. Open fills the handle
 * and Close empties it; the transfer and position calls pass it straight to the system, so they
 * need a successful Open first.
 */
#include "engine/files/File.h"

#include "platform/win32/LastError.h"

_CFile::_CFile(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation, DWORD flagsAndAttributes)
{
    if (name != nullptr)
        Open(name, access, shareMode, creation, flagsAndAttributes);
}

_CFile::~_CFile() { Close(); }

bool _CFile::Open(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation, DWORD flagsAndAttributes)
{
    // The old handle goes first, so a failed open leaves the object closed rather than still on
    // the previous file.
    Close();
    MakeSureDirectoryPathExists(name);
    HANDLE handle = CreateFileA(name, access, shareMode, nullptr, creation, flagsAndAttributes, nullptr);
    // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null; stored in m_handle it would
    // count as open.
    if (handle == INVALID_HANDLE_VALUE) {
        m_lastError = GetLastError();
        return false;
    }
    m_handle = handle;
    m_lastError = 0;
    return true;
}

void _CFile::Close()
{
    if (m_handle == nullptr)
        return;
    CloseHandle(m_handle);
    m_handle = nullptr;
}

bool _CFile::Read(void* buffer, DWORD count, DWORD* read)
{
    DWORD done = 0;
    const bool ok = ReadFile(m_handle, buffer, count, &done, nullptr) != FALSE;
    if (read != nullptr)
        *read = done;
    return ok;
}

bool _CFile::Write(const void* buffer, DWORD count, DWORD* written)
{
    if (buffer == nullptr) {
        if (written != nullptr)
            *written = 0;
        return true;
    }
    DWORD done = 0;
    const bool ok = WriteFile(m_handle, buffer, count, &done, nullptr) != FALSE;
    if (written != nullptr)
        *written = done;
    return ok;
}

bool _CFile::Seek(LONG distanceLow, DWORD moveMethod, LONG* distanceHigh)
{
    LARGE_INTEGER distance;
    distance.u.LowPart = static_cast<DWORD>(distanceLow);
    // Without a high word, -16 becomes high -1 and low 0xFFFFFFF0, which is -16 again; a zero high
    // word would move 4294967280 bytes forward. With a high word given, the low word counts as
    // unsigned.
    distance.u.HighPart = distanceHigh != nullptr ? *distanceHigh : (distanceLow < 0 ? -1 : 0);
    if (!SetFilePointerEx(m_handle, distance, nullptr, moveMethod)) {
        m_lastError = GetLastError();
        return false;
    }
    return true;
}

DWORD _CFile::Tell(LONG* positionHigh)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    // Moving by zero from the current position reports it without changing it.
    if (!SetFilePointerEx(m_handle, zero, &position, FILE_CURRENT)) {
        m_lastError = GetLastError();
        return 0xFFFFFFFF;
    }
    if (positionHigh != nullptr)
        *positionHigh = position.u.HighPart;
    return position.u.LowPart;
}

DWORD _CFile::GetSize(DWORD* sizeHigh) { return GetFileSize(m_handle, sizeHigh); }
