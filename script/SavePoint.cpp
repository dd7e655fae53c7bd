/*
 * Builds a save title from a script's text and the chapter number, then pushes the game state
 * under it. _save decides whether the chapter variable is needed, MakeSaveTitle adds the prefix
 * and cuts the result, and the push happens only while g_SystemSaveSwitch is on.
 */
#include "script/SavePoint.h"

#include <iterator>

#include "platform/win32/Strings.h"
#include "script/VariableStore.h"
#include "core/SaveGame.h"
#include "core/SystemSwitches.h"

namespace {

constexpr size_t kSaveTitleBytes = 63;

// The title prefix of each chapter; every chapter has none.
constexpr const char* kChapterPrefixes[20] = {"", "", "", "", "", "", "", "", "", "",
                                              "", "", "", "", "", "", "", "", "", ""};

const char* ChapterPrefix(int chapter)
{
    return chapter >= 0 && chapter < static_cast<int>(std::size(kChapterPrefixes)) ? kChapterPrefixes[chapter] : "";
}

// The longest head of at most `bytes` bytes that ends on a whole character.
std::string CutText(const std::string& text, size_t bytes)
{
    size_t end = 0;
    while (end < text.size()) {
        // A lead byte with nothing after it counts as one byte, so the walk stays inside the text.
        // With a limit of 63, a double-byte character at offset 62 would end at 64, so the cut
        // falls at 62.
        const size_t width = IsDBCSLeadByte(static_cast<BYTE>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + width > bytes)
            break;
        end += width;
    }
    return text.substr(0, end);
}

} // namespace

std::string MakeSaveTitle(const char* title, int chapter)
{
    const std::string text = title != nullptr ? title : "";
    // The star is dropped before the cut, so the rest of the title has all 63 bytes to itself.
    if (!text.empty() && text[0] == '*')
        return CutText(text.substr(1), kSaveTitleBytes);
    return CutText(ChapterPrefix(chapter) + text, kSaveTitleBytes);
}

bool _save(const char* title, const char* label)
{
    // A starred title ignores the chapter, so the variable is not read and 0 merely fills the
    // argument.
    const bool whole = title != nullptr && title[0] == '*';
    const std::string saveTitle = MakeSaveTitle(title, whole ? 0 : GetVar("Chapter"));
    if (!g_SystemSaveSwitch)
        return false;
    // An empty label goes on as null, the same as a missing one.
    return PushGameData(saveTitle.c_str(), label != nullptr && label[0] != '\0' ? label : nullptr, true, true, false,
                        0) == kSaveDone;
}
