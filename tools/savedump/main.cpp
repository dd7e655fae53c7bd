// savedump FILE: prints a save file's "ZF" block, header, "SCR " block (every
// variable) and party block, or says exactly what is damaged. Exit status 0
// for a whole save, 1 for a damaged one, 2 for bad arguments.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/LittleEndian.h"
#include "engine/files/ZFBlock.h"
#include "engine/system/Log.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Module.h"
#include "script/ScriptData.h"
#include "script/VariableStore.h"
#include "core/SaveFile.h"
#include "tools/common/ScratchDocuments.h"

namespace {

// What the readers log about a refusal is the diagnosis.
std::string g_lastLogLine;

// Debug output handler that keeps just the newest line, without its line end. Dump quotes that
// line as the reason for damage, so main installs the handler before calling it.
void KeepLogLine(const char* text)
{
    g_lastLogLine = text;
    while (!g_lastLogLine.empty() && (g_lastLogLine.back() == '\n' || g_lastLogLine.back() == '\r'))
        g_lastLogLine.pop_back();
}

std::string Text(const char* cp932) { return platform::Cp932ToUtf8(cp932); }

int Damaged(const char* file, const std::string& what)
{
    std::printf("%s: damaged: %s\n", file, what.c_str());
    return 1;
}

// Works from the outside in: block header, inflated image, save header, variables, party block.
// What a layer holds is printed before the next one is opened, so a damaged save still shows
// everything read up to that point. Returns the exit status.
int Dump(const char* file, const std::vector<BYTE>& bytes)
{
    if (bytes.size() < kZFHeaderSize || bytes[0] != 'Z' || bytes[1] != 'F')
        return Damaged(file, "not a \"ZF\" block (" + std::to_string(bytes.size()) + " bytes)");
    std::printf("ZF block: version %u, %u bytes packed into %u, file %zu bytes\n", LoadLE16(&bytes[2]),
                LoadLE32(&bytes[4]), LoadLE32(&bytes[8]), bytes.size());
    DWORD length = 0;
    void* image = ZUncompressBlock(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &length);
    if (image == nullptr)
        return Damaged(file, g_lastLogLine);
    SaveData record;
    const bool parsed = ParseSaveImage(static_cast<const BYTE*>(image), length, &record);
    // Read while the image still exists, and left at 0 when the image is too short to hold the
    // length, which stands right after the 136-byte header.
    const uint32_t stated = length >= kSaveImageDataOffset ? LoadLE32(static_cast<BYTE*>(image) + 136) : 0;
    // The record is used long after this, so it must hold its own copy of what it needs from the
    // image.
    LocalFree(image);
    if (!parsed)
        return Damaged(file, "the image holds " + std::to_string(length) +
                                 " bytes, too few for the 136-byte header and the data length");

    const SaveHeader& header = record.header;
    std::printf("header: size %u%s, version %u\n", header.size,
                header.size == length ? "" : (" (the image is " + std::to_string(length) + ")").c_str(),
                header.version);
    std::printf("title: %s\nscript: %s\nlabel: %s\n", Text(header.title).c_str(), Text(header.script).c_str(),
                Text(header.label).c_str());
    std::printf("data: %u bytes\n", stated);
    if (header.size == 0)
        std::printf("note: a stored size of 0 shows as an empty slot\n");
    // A parsed record without data has two causes, told apart by the stated length. The
    // subtraction cannot go below zero, because stated is nonzero only when length reaches
    // kSaveImageDataOffset.
    if (record.data.empty())
        return Damaged(file, stated == 0 ? "the save holds no data"
                                         : "the data length says " + std::to_string(stated) + " bytes, only " +
                                               std::to_string(length - kSaveImageDataOffset) + " follow");

    VariableStore variables;
    size_t scriptSize = 0;
    // SetData also reports how many bytes the "SCR " block took; what remains of the data is
    // counted as the party block below.
    if (!Script::SetData(&variables, record.data.data(), record.data.size(), &scriptSize))
        return Damaged(file, "\"SCR \" block: " + g_lastLogLine);
    std::printf("\"SCR \" block: %zu bytes, %zu variables\n", scriptSize, variables.GetEntries().size());
    // The decimal is the low 32 bits read as signed, the hex the whole value: 0xFFFFFFFF prints as
    // -1 (0x00000000ffffffff).
    for (const auto& [name, value] : variables.GetEntries())
        std::printf("  %s = %d (0x%016llx)\n", Text(name.c_str()).c_str(), static_cast<int32_t>(value.bits),
                    static_cast<unsigned long long>(value.bits));
    std::printf("party block: %zu bytes\n", record.data.size() - scriptSize);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: savedump FILE\n");
        return 2;
    }
    ScratchDocuments scratch;
    SetDebugOutputHandler(KeepLogLine);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::printf("%s: cannot be read\n", argv[1]);
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Dump(argv[1], bytes);
}
