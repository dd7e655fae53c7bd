// A thin wrapper over the profile functions for one INI file, and a section
// of it.
#pragma once

#include <string>

#include "platform/win32/Types.h"

class CIniFile {
public:
    // Flushes the system's cached copy of the file, as the profile functions
    // ask before a file changed behind them is read.
    explicit CIniFile(std::string path);
    virtual ~CIniFile() = default;

    const std::string& Path() const { return m_path; }

    class CSection {
    public:
        CSection(CIniFile* file, std::string name) : m_file(file), m_name(std::move(name)) {}
        virtual ~CSection() = default;

        // The value (the default, or "", when missing) cut to size - 1 bytes;
        // true when it is not empty.
        bool GetString(const char* key, char* buffer, DWORD size, const char* defaultValue = nullptr) const;
        int GetInt(const char* key, int defaultValue) const;
        // Writes the value as text in the radix (2 to 36); true on success.
        bool WriteInt(const char* key, int value, int radix) const;

    private:
        CIniFile* m_file;
        std::string m_name;
    };

private:
    std::string m_path;
};
