// The story scene's state for the log: the backlog (also after a "_text"
// warning) and the whole dump of the shell's debug key.
#include <string>

#include "engine/gui/GuiWindow.h"
#include "engine/system/Log.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/SelectMenu.h"
#include "script/story/Backlog.h"
#include "script/story/MessageRecord.h"
#include "script/story/StoryScene.h"
#include "core/SaveData.h"

namespace {

void DumpRecord(const MessageRecord& record)
{
    LogPrintf(" name  : %s", record.name.c_str());
    if (!record.face.empty())
        LogPrintf(" face  : %s", record.face.c_str());
    for (const std::string& voice : record.voices)
        LogPrintf(" voice : %s", voice.c_str());
    for (size_t i = 0; i < record.lines.size(); ++i)
        LogPrintf(i == 0 ? " msg   : %s" : "         %s", record.lines[i].c_str());
}

void DumpCallStack()
{
    const size_t frames = g_ScriptManager != nullptr ? g_ScriptManager->Frames().size() : 0;
    LogPrintf("CallStack: %d", static_cast<int>(frames));
    std::string indent;
    // The frames and g_ModeStack can differ in length, so the mode line appears only where the
    // stack has an entry. Each frame indents by two more spaces: the third starts with four.
    for (size_t i = 0; i < frames; ++i) {
        const ScriptFrame& frame = g_ScriptManager->Frames()[i];
        LogPrintf("%s|- %s [%s]", indent.c_str(), frame.name.c_str(), frame.label.c_str());
        if (i < g_ModeStack.size())
            LogPrintf("%s|- %d", indent.c_str(), g_ModeStack[i]);
        indent += "  ";
    }
}

} // namespace

// The current record is logged last in every case; past records come before it only while the
// backlog is open.
void DumpBacklog()
{
    const auto& records = g_MessageLog.records;
    // IsBacklogOpen is asked before view is followed. If the bottom row shows a record, the rows
    // above it do too, so the loop's indexes stay within the records.
    if (records.empty()) {
        LogPrintf("<none>");
    } else if (const BacklogView* view = GetBacklogView(); IsBacklogOpen() && view->RowShowsRecord(kBacklogRows - 1)) {
        for (int row = 0; row < kBacklogRows; ++row) {
            const size_t index = view->position + static_cast<size_t>(row);
            // Counts back from the newest: with 10 records, index 9 is back 1 and index 4 is back
            // 6.
            LogPrintf("<back %d>", static_cast<int>(records.size() - index));
            DumpRecord(records[index]);
        }
        LogPrintf("<new>");
    }
    DumpRecord(g_MessageLog.current);
}

void DumpState()
{
    const SaveHeader& header = g_SaveData.header;
    LogPrintf("");
    // The precision stops the output at the end of the header's fixed array, even when the text
    // fills it without a terminator.
    LogPrintf("AutoSave: %.*s", static_cast<int>(sizeof header.title), header.title);
    LogPrintf("----------------------------------------");
    LogPrintf("size    : %d", static_cast<int>(header.size));
    LogPrintf("version : %d", static_cast<int>(header.version));
    LogPrintf("filename: %.*s", static_cast<int>(sizeof header.script), header.script);
    LogPrintf("label   : %.*s", static_cast<int>(sizeof header.label), header.label);
    LogPrintf("");
    DumpCallStack();
    LogPrintf("ScreenInfo");
    DumpBacklog();
    if (const GuiWindow* select = GetSelectWindow()) {
        LogPrintf("<select>");
        for (int i = 0; i < select->GetItemCount(); ++i) {
            const GuiItem* item = select->GetItem(i);
            // A null item or text still gets a line, so the lines keep step with the item numbers
            // and %s never receives null.
            LogPrintf("%s", item != nullptr && item->text != nullptr ? item->text : "");
        }
    }
}
