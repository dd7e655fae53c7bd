#include "engine/system/Version.h"

#include <algorithm>
#include <string>

#include "platform/win32/Module.h"

namespace {

// The program's version: change it here only.
constexpr VS_FIXEDFILEINFO kVersion = {
    MAKELONG(0, 1), // file version 1.0
    MAKELONG(0, 0), //              .0.0
    MAKELONG(0, 1), // product version 1.0
    MAKELONG(0, 0), //                 .0.0
};
constexpr const char* kFileDescription = "Tamaro";
constexpr const char* kLegalCopyright = "(C) SorawataWorks";

// Room for any Linux path, which may be longer than MAX_PATH.
constexpr DWORD kPathBufferSize = 4096;

std::string ReadProgramPath()
{
    std::string path(kPathBufferSize, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), kPathBufferSize);
    path.resize(length < kPathBufferSize ? length : 0);
    return path;
}

} // namespace

const char* GetProgramPath()
{
    // Initialised once; the language makes concurrent first calls wait.
    static const std::string path = ReadProgramPath();
    return path.c_str();
}

const VS_FIXEDFILEINFO* GetFixedFileVersion() { return &kVersion; }

const char* GetFileDescription() { return kFileDescription; }

const char* GetLegalCopyright() { return kLegalCopyright; }

WORD GetVersionWord() { return MakeVersionWord(GetFixedFileVersion()); }

WORD MakeVersionWord(const VS_FIXEDFILEINFO* version)
{
    if (version == nullptr)
        return 0x100;
    const int major = HIWORD(version->dwProductVersionMS);
    const int minor = LOWORD(version->dwProductVersionMS);
    const int third = HIWORD(version->dwProductVersionLS);
    return static_cast<WORD>((std::min(major, 255) << 8) | std::min(minor * 10 + third, 255));
}

char VersionLetter(WORD third) { return third == 0 ? ' ' : static_cast<char>(0x60 + third); }
