/*
 * Runs the scripts behind title items, gallery pictures and scene replays. A gallery entry is one
 * string of file names joined by '+', and the index of a name in it is what travels through the
 * replay menu. OpenMeMenu records the entry and opens the menu, the callback stores the chosen
 * line as pending, TryLaunch passes it to the script as "Result", and PlayTitleMeCall turns a
 * number back into a file of the recorded entry. The menu state is a single object, so opening a
 * menu replaces the one before it.
 */
#include "shell/title/TitleReplay.h"

#include <string>
#include <vector>

#include "engine/files/DataPath.h"
#include "engine/gui/GuiWindow.h"
#include "core/MenuSound.h"
#include "core/ScriptServices.h"
#include "core/TitleFlags.h"
#include "shell/title/TitleScreen.h"

namespace {

constexpr uint32_t kMaxReplayFiles = 8;
constexpr size_t kEntryCopySize = 64;
constexpr int32_t kLineHeight = 24;
constexpr LONG kFontHeight = 20;
constexpr uint32_t kSeenColor = 0xFFFFFFFF;
constexpr uint32_t kUnseenColor = 0xFF808080;

// The entry's files, as a 64-byte copy of it splits them.
std::vector<std::string> EntryFiles(const std::string& entry)
{
    // At most 63 characters count, so a name crossing that limit is cut short. "a+b" gives "a" and
    // "b", "a++b" has an empty name in the middle, and an empty entry gives one empty name. The
    // result therefore has at least one element, which PlayTitleVisual needs for front().
    const std::string copy = entry.substr(0, kEntryCopySize - 1);
    std::vector<std::string> files;
    size_t start = 0;
    for (;;) {
        const size_t end = copy.find('+', start);
        files.push_back(copy.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return files;
        start = end + 1;
    }
}

int RunScript(const char* script, const char* label)
{
    const std::string path = MakeDataPath(kAssetScript, script);
    return GetScriptServices().RunMenuScriptAtLabel(path.c_str(), label, 1);
}

int32_t MeMenuCallback(GuiWindow* window, int32_t message, intptr_t param, void*)
{
    MeCallState& state = GetMeCallState();
    if (message == GUIMSG_DECIDE) {
        if (param < 0)
            return 0;
        const GuiItem* item = window->GetItem(static_cast<int>(param));
        if (item != nullptr && (item->flags & GUIITEM_DISABLED) != 0) {
            PlayMenuSound("se003");
            return 0;
        }
        // Reset puts pending back to -1, so the choice is stored after it. It also destroys the
        // window, so the item is not touched past this point.
        state.Reset();
        state.pending = static_cast<int32_t>(param);
        PlayMenuSound("se001");
        return 1;
    }
    if (message == GUIMSG_CANCEL) {
        state.Reset();
        PlayMenuSound("se002");
        // Keeps the title from taking a right press as its own cancel while the button that closed
        // the menu may still be down. The next right release clears the flag.
        if (g_Title != nullptr)
            g_Title->ignoreRightPress = true;
        return 1;
    }
    return 0;
}

GuiWindow* CreateMeMenuWindow()
{
    GuiWindow* window = CreateGuiWindow(GUI_AUTO, GUI_AUTO, GUI_AUTO, GUI_AUTO, kLineHeight, MeMenuCallback, nullptr, 0);
    if (window == nullptr)
        return nullptr;
    window->LoadFrameImages(MakeDataPath(kAssetPicture, "frame.png"));
    LOGFONTA font = GetGuiDefaultFont();
    font.lfHeight = kFontHeight;
    window->SetFont(font);
    return window;
}

} // namespace

MeCallState& GetMeCallState()
{
    static MeCallState state;
    return state;
}

// The window is destroyed before its reference is overwritten. Calling this again with no menu
// open leaves the same empty state.
void MeCallState::Reset()
{
    DestroyGuiWindow(window.Get());
    window = GuiWindowRef();
    count = 0;
    pending = -1;
}

bool MeCallState::Open(uint32_t lines, const bool seen[8], const char* const labels[8])
{
    Reset();
    // Checked before the loop, since seen and labels hold eight elements. The old menu is already
    // closed by then, even when the new one is refused.
    if (lines > kMaxReplayFiles)
        return false;
    count = lines;
    GuiWindow* menu = CreateMeMenuWindow();
    window = GuiWindowRef(menu);
    if (menu == nullptr)
        return false;
    for (uint32_t k = 0; k < lines; ++k) {
        GuiItem item;
        item.flags = seen[k] ? 0 : GUIITEM_DISABLED;
        item.text = labels[k] != nullptr ? labels[k] : "";
        item.color = seen[k] ? kSeenColor : kUnseenColor;
        menu->AddItem(item);
    }
    menu->SetFocus();
    return true;
}

bool MeCallState::TryLaunch()
{
    if (pending == -1)
        return false;
    // The choice is read before Reset clears it, and Reset comes before the script runs, so a new
    // choice made by that script is not wiped.
    GetScriptServices().SetVar("Result", pending);
    DeleteTitleBalloon();
    Reset();
    return RunScript("title", "_mecall") != 0;
}

bool OpenMeMenu(uint32_t entry, const char* const labels[8])
{
    // Stored even when the entry turns out to be refused; PlayTitleMeCall checks the range again
    // for that reason.
    g_TitleFlags.currentEntry = entry;
    if (entry >= g_TitleFlags.names.size())
        return false;
    const std::vector<std::string> files = EntryFiles(g_TitleFlags.names[entry]);
    if (files.size() <= 1) {
        GetMeCallState().pending = 0;
        return true;
    }
    if (entry >= g_TitleFlags.seenBits.size())
        return false;
    bool seen[kMaxReplayFiles];
    for (uint32_t k = 0; k < kMaxReplayFiles; ++k)
        seen[k] = (g_TitleFlags.seenBits[entry] >> k & 1) != 0;
    return GetMeCallState().Open(static_cast<uint32_t>(files.size()), seen, labels);
}

bool PlayTitleVisual(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_TitleFlags.names.size())
        return false;
    DeleteTitleBalloon();
    const std::string viewer = MakeDataPath(kAssetScript, "title_cg");
    ScriptServices& scripts = GetScriptServices();
    // "normal" is required even if the viewer has a label for the picture, as it is the fallback
    // below.
    if (!scripts.IsScriptLabelExist(viewer.c_str(), "normal"))
        return false;
    const std::string first = EntryFiles(g_TitleFlags.names[index]).front();
    const char* label = scripts.IsScriptLabelExist(viewer.c_str(), first.c_str()) ? first.c_str() : "normal";
    return scripts.RunMenuScriptAtLabel(viewer.c_str(), label, 1) != 0;
}

bool PlayTitleMeCall(int number, const char* label)
{
    const uint32_t entry = g_TitleFlags.currentEntry;
    if (entry >= g_TitleFlags.names.size())
        return false;
    const std::vector<std::string> files = EntryFiles(g_TitleFlags.names[entry]);
    if (number < 0 || static_cast<size_t>(number) >= files.size())
        return false;
    DeleteTitleBalloon();
    return RunScript(files[number].c_str(), label != nullptr ? label : "") != 0;
}

int RunItemScript(const TitleItem& item)
{
    if (item.label.empty())
        return 0;
    return RunScript(item.script.c_str(), item.label.c_str());
}

bool RunChosenItemScript()
{
    TitleScreen* title = g_Title;
    if (title == nullptr || !title->ChosenHasLabel())
        return false;
    // The script may replace the title, so the indexes are settled first.
    const TitleItem& item = *title->items[title->chosenItem];
    // The choice is moved to launchedItem before the script runs, so the next frame does not start
    // it a second time. The answer is true whatever the script returned.
    title->launchedItem = title->chosenItem;
    title->chosenItem = -1;
    RunItemScript(item);
    return true;
}
