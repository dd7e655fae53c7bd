#include "shell/disguise/Memo.h"

#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "shell/disguise/MemoEncoding.h"

namespace {

constexpr char kMemoFile[] = "memo.txt";

struct MemoState {
    bool kept = false;        // text holds the memo of this run
    bool unwritten = false;   // text is newer than the file
    std::string text;         // as last shown or saved
    MemoEncoding encoding = MemoEncoding::Ansi;
};

MemoState g_memo;

std::string WithWindowsLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string LoadMemo()
{
    if (!g_memo.kept) {
        // No memo yet is no fault: the first one is written when the
        // notepad closes.
        const char* path = MakeDataPath(kAssetUserFile, kMemoFile);
        const DecodedMemo decoded = DecodeMemo(FindDataFile(path, nullptr, nullptr) ? ReadDataFileText(path) : "");
        // The edit box ends the text at its first NUL.
        g_memo.text = decoded.text.c_str();
        g_memo.encoding = decoded.encoding;
        g_memo.kept = true;
    }
    return g_memo.text;
}

bool SaveMemo(const std::string& edited)
{
    if (g_memo.kept && edited == g_memo.text && !g_memo.unwritten)
        return true;
    g_memo.text = WithWindowsLineBreaks(edited);
    g_memo.kept = true;
    const std::string bytes = EncodeMemo(g_memo.text, g_memo.encoding);
    g_memo.unwritten = !WriteDataFile(MakeDataPath(kAssetUserFile, kMemoFile), bytes.data(),
                                      static_cast<DWORD>(bytes.size()));
    if (g_memo.unwritten)
        LogPrintf("Error: TDISGUISE_NOTEPAD: %s", "The memo cannot be written.");
    return !g_memo.unwritten;
}

void ForgetMemo() { g_memo = {}; }
