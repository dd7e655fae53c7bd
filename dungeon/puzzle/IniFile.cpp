/*
 * Reads and writes the keys of one INI file through the Windows profile functions. A section only
 * points to its CIniFile and asks it for the path at each call, so the file object must outlive
 * the section.
 */
#include "dungeon/puzzle/IniFile.h"

#include <cstdint>

#include "platform/win32/Profile.h"

CIniFile::CIniFile(std::string path) : m_path(std::move(path))
{
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str());
}

bool CIniFile::CSection::GetString(const char* key, char* buffer, DWORD size, const char* defaultValue) const
{
    return GetPrivateProfileStringA(m_name.c_str(), key, defaultValue != nullptr ? defaultValue : "", buffer, size,
                                    m_file->Path().c_str()) > 0;
}

int CIniFile::CSection::GetInt(const char* key, int defaultValue) const
{
    return static_cast<int>(GetPrivateProfileIntA(m_name.c_str(), key, defaultValue, m_file->Path().c_str()));
}

bool CIniFile::CSection::WriteInt(const char* key, int value, int radix) const
{
    if (radix < 2 || radix > 36)
        return false;
    char text[256];
    // The digits are written backwards from the end of the buffer: 255 in radix 16 stores "f"
    // twice and leaves end at "ff". The longest text, 32 binary digits with a sign and the NUL,
    // fits easily.
    char* end = text + sizeof text;
    *--end = '\0';
    // The magnitude in unsigned arithmetic, so INT_MIN has one too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs once even for 0, which gives "0" rather than an empty text.
    do {
        *--end = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<uint32_t>(radix)];
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    if (value < 0)
        *--end = '-';
    return WritePrivateProfileStringA(m_name.c_str(), key, end, m_file->Path().c_str()) != FALSE;
}
