/*
 * Carries out the title script's calls on the one global title. The usual order is InitTitle, then
 * one or more groups of items between BeginAddTitleItem and EndAddTitleItem, then _ExecTitle to
 * enter mode 2. A group replaces the items before it only at its end, once the new ones are
 * loaded. ExitTitle merely sets a request that the frame update carries out, and the gallery and
 * replay calls check for a title and pass their arguments on.
 */
#include "shell/title/TitleScriptFunctions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/system/Log.h"
#include "platform/os/ProcessUsage.h"
#include "platform/win32/Pointer.h"
#include "core/GameMode.h"
#include "core/ScriptServices.h"
#include "core/TitleFlags.h"
#include "shell/title/TitleMode.h"
#include "shell/title/TitleReplay.h"
#include "shell/title/TitleScreen.h"

namespace {

constexpr size_t kNameBuffer = 260;
constexpr double kMouseWait = 0.1;

// Sets the pointer again where it is, so the window sees a fresh position.
void RepeatPointer()
{
    POINT pointer{};
    GetCursorPos(&pointer);
    SetCursorPos(pointer.x, pointer.y);
}

// The one conversion of a pattern: false for a second one or one that is
// not an integer conversion.
bool CheckPattern(const char* pattern)
{
    // The pattern comes from a script and snprintf gets exactly one int, so anything that would
    // read another argument is refused: "%s", "%*d", "%ld" or a second "%d". In "bg%03d" the flag
    // 0 and the width 3 are skipped and d is the one conversion. A pattern with none is accepted
    // and n goes unused.
    int conversions = 0;
    for (const char* at = pattern; *at != '\0'; ++at) {
        if (*at != '%')
            continue;
        ++at;
        if (*at == '%')
            continue;
        at += std::strspn(at, "-+ #0");
        at += std::strspn(at, "0123456789");
        if (*at == '.') {
            ++at;
            at += std::strspn(at, "0123456789");
        }
        // The end of the string is tested first because strchr also finds the terminating zero,
        // which would let a pattern ending in '%' through and move the loop past its end.
        if (*at == '\0' || std::strchr("diuxXo", *at) == nullptr || ++conversions > 1)
            return false;
    }
    return true;
}

} // namespace

bool FormatTitleFileName(const char* pattern, int n, char* out, size_t size)
{
    if (pattern == nullptr)
        pattern = "";
    if (!CheckPattern(pattern)) {
        LogPrintf("Title: file name pattern refused: %s", pattern);
        return false;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::snprintf(out, size, pattern, n);
#pragma GCC diagnostic pop
    // snprintf returns the length the full name needs, without its zero. In a buffer of 260, a
    // length of 259 fits and 260 is refused, so a shortened name is not used.
    if (length < 0 || static_cast<size_t>(length) >= size) {
        LogPrintf("Title: file name too long: %s", pattern);
        return false;
    }
    return true;
}

void InitTitle()
{
    // Must come before the new object is made. Deleting a title in mode 2 restores the earlier
    // mode, which the new title then saves; otherwise it would save mode 2 as the mode to return
    // to.
    ReleaseTitle();
    // The modes left behind (floors, puzzle stages, the story's pictures)
    // freed their memory among blocks still in use; the title, where a
    // player may wait a long time, gives those pages back. A load between
    // stages keeps them, so the next stage reuses them.
    platform::ReturnFreeMemory();
    g_Title = new TitleScreen();
}

void ExitTitle()
{
    if (g_Title != nullptr)
        g_Title->leaveRequested = true;
}

void _ExecTitle()
{
    if (g_Title == nullptr)
        return;
    GetScriptServices().SetVar("Result", 0);
    // Set before the pointer is repeated, so the fresh position is handled in mode 2.
    g_GameMode = MODE_TITLE;
    RepeatPointer();
}

void InitMouse()
{
    if (g_Title != nullptr)
        g_Title->ResetIndexes();
}

void ActiveMouse()
{
    RepeatPointer();
    // Key and left presses in the next 0.1 seconds are dropped, about five frames with a step of
    // 0.02.
    g_TitleMouseWait = kMouseWait;
}

void BeginAddTitleItem()
{
    // The current count marks where the group begins; DropOldItems later removes what lies before
    // it.
    if (g_Title != nullptr)
        g_Title->firstNewItem = static_cast<int32_t>(g_Title->items.size());
}

void _AddTitleItem(const char* itemFile, int n, const char* trackFile)
{
    if (g_Title == nullptr)
        return;
    char items[kNameBuffer];
    char tracks[kNameBuffer];
    bool named = true;
    // With n = 3, "menu%02d" becomes "menu03". Both names go through the same check, so the track
    // pattern must be valid too; a null one becomes an empty name, meaning no tracks.
    if (n >= 0) {
        named = FormatTitleFileName(itemFile, n, items, sizeof items) &&
                FormatTitleFileName(trackFile, n, tracks, sizeof tracks);
    } else {
        const std::string item = itemFile != nullptr ? itemFile : "";
        const std::string track = trackFile != nullptr ? trackFile : "";
        // A negative n takes the names literally, percent signs included. They must leave room for
        // the terminating zero, which the copies below include.
        named = item.size() < kNameBuffer && track.size() < kNameBuffer;
        if (named) {
            std::memcpy(items, item.c_str(), item.size() + 1);
            std::memcpy(tracks, track.c_str(), track.size() + 1);
        }
    }
    // The buffers are filled only when named is true, and the || keeps them from being read
    // otherwise. A failure is only logged, so the script goes on with the items loaded so far.
    if (!named || !LoadTitleItems(g_Title, items, tracks))
        LogPrintf("Title: AddItem error.");
}

void EndAddTitleItem()
{
    if (g_Title == nullptr)
        return;
    // Old items go first, so that the hot spots cover only what is left. The last call is needed
    // as well, because DropOldItems resets the indexes only when it removed something.
    g_Title->DropOldItems();
    g_Title->BuildHotSpots();
    g_Title->ResetIndexes();
}

void _CallVisual(int entry, const char*, const char*, const char*)
{
    if (g_Title != nullptr)
        PlayTitleVisual(entry);
}

void _MeMenu(int entry, const char* label0, const char* label1, const char* label2, const char* label3,
             const char* label4, const char* label5, const char* label6, const char* label7)
{
    if (g_Title == nullptr)
        return;
    // An empty label is passed as none.
    const char* const given[8] = {label0, label1, label2, label3, label4, label5, label6, label7};
    const char* labels[8];
    for (int k = 0; k < 8; ++k)
        labels[k] = given[k] != nullptr && given[k][0] != '\0' ? given[k] : nullptr;
    // A negative entry becomes a huge unsigned number, which OpenMeMenu refuses as out of range.
    OpenMeMenu(static_cast<uint32_t>(entry), labels);
}

void _MeCall(int number, const char* label)
{
    if (g_Title != nullptr)
        PlayTitleMeCall(number, label);
}

bool CheckFlag(const char* name) { return g_Title != nullptr && g_TitleFlags.IsSeen(name); }

void SetSave99Flag(int index, int value)
{
    if (g_Title != nullptr)
        SetTitleEntryBits(index, value);
}

void SetTitlePageMax(int pageMax)
{
    if (g_Title != nullptr)
        SetSelectedPageCount(pageMax);
}

void SetTitlePage(int page)
{
    if (g_Title != nullptr)
        SetSelectedPage(page);
}

void BackTitlePage()
{
    if (g_Title != nullptr)
        StepSelectedPage(-1);
}

void NextTitlePage()
{
    if (g_Title != nullptr)
        StepSelectedPage(+1);
}
