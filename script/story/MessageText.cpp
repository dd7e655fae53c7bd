/*
 * Turns the script's message commands into drawn text, a log record and the state a waiting page
 * needs. _name starts a fresh page and keeps the speaker; _text logs its line, fills in global
 * words and lays the result out into the sink; _page then sets how long the finished page stands.
 * They meet in the shared window state, where a line count of 0 or less means that the next line
 * opens a page. _Message takes another way: a toolkit window that borrows the focus and hands it
 * back through its callback.
 */
#include "script/story/MessageText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/gui/GuiWindow.h"
#include "engine/system/Log.h"
#include "script/GlobalWord.h"
#include "script/ReadPageList.h"
#include "script/ScriptAccessors.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageLayout.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryInput.h"
#include "script/story/StoryNeighbours.h"
#include "script/story/StoryScene.h"
#include "script/story/TextPlanes.h"
#include "script/story/WindowWidgets.h"
#include "core/Settings.h"

std::string g_SpeakerName;

namespace {

GlyphSink* g_sinkOverride = nullptr;
GuiWindowRef g_previousFocus; // the focus the message window took over

// Where text goes: the test's sink, or the text planes (made on first use).
GlyphSink* MessageSink()
{
    // Tested first, so a run with its own sink never creates the text planes here.
    if (g_sinkOverride != nullptr)
        return g_sinkOverride;
    // A cell height of 0 means there is no geometry to build planes for yet. The caller then gets
    // null and has to do without drawing.
    if (!TextPlanesExist() && (g_MessageGeometry.lineCell == 0 || !CreateTextPlanes()))
        return nullptr;
    return &TextPlaneSink();
}

MessageLayoutContext LayoutContext(GlyphSink* sink)
{
    const MessageGeometry& g = g_MessageGeometry;
    MessageLayoutContext context;
    context.sink = sink;
    context.lineCell = g.lineCell;
    context.lineHeight = g.lineHeight;
    context.nameX = g.nameX;
    context.nameRow = g.nameRow;
    context.textTop = g.textTop;
    context.fontHeight = g.fontHeight;
    context.scale = g.scale;
    context.faceShown = IsFaceShown();
    context.backlogOpen = IsBacklogOpen();
    return context;
}

int32_t MessageCallback(GuiWindow* window, int32_t message, intptr_t param, void*)
{
    // Holds back decide and cancel while the backlog is open or the input pause runs.
    const bool paused = IsBacklogOpen() || g_InputBlockTime > 0.0;
    switch (message) {
    case GUIMSG_DECIDE:
    case GUIMSG_CANCEL:
        if (paused)
            return 0;
        break;
    case GUIMSG_DOWN:
        // Moving down closes the window only from the last item. With one item, param 0 is not
        // below 1 - 1, so the first press already closes it.
        if (param < window->GetItemCount() - 1)
            return 0;
        break;
    case GUIMSG_PAGEUP:
    case GUIMSG_UP:
        // Moving up from the first item opens the backlog; these two messages never close the
        // window.
        if (param == 0 && !IsBacklogOpen())
            OpenBacklog();
        return 0;
    case GUIMSG_WHEEL:
        // A negative param opens the backlog, a positive one goes on to close the window, and 0
        // does nothing.
        if (param < 0 && !IsBacklogOpen())
            OpenBacklog();
        if (param <= 0 || IsBacklogOpen())
            return 0;
        break;
    case GUIMSG_DESTROY:
        RereadInput();
        return 0;
    default:
        return 0;
    }
    // Only the cases that break get here. The focus goes back to the window that _Message
    // remembered, and the reference is then dropped so that it does not outlive this one use.
    DestroyGuiWindow(window);
    FocusGuiWindow(g_previousFocus.Get());
    g_previousFocus = GuiWindowRef();
    return 1;
}

} // namespace

void SetMessageSinkOverride(GlyphSink* sink) { g_sinkOverride = sink; }

void _name(const char* name)
{
    // "#12" looks up global word 12, while a "#" without a digit behind it is taken as a literal
    // name.
    if (name == nullptr || std::strcmp(name, "*") == 0)
        g_SpeakerName.clear();
    else if (name[0] == '#' && name[1] >= '0' && name[1] <= '9')
        g_SpeakerName = GetGlobalWordByNumber(std::atoi(name + 1));
    else
        g_SpeakerName = name;
    // Makes the next _text treat its line as the first of a page.
    g_MessageLineCount = -1;
    if (g_sinkOverride != nullptr)
        g_sinkOverride->ClearText();
    else
        ResetTextPlanes();
    RemoveFace();
}

bool _text(const char* text)
{
    if (text == nullptr)
        text = "";
    if (!IsBacklogOpen())
        SetMessageName(g_SpeakerName.c_str());
    // Logged before the sink is fetched, so the line reaches the record even when nothing can be
    // drawn. It is also the unsubstituted text that is kept.
    AddMessageLine(text);
    const std::string substituted = GetGlobalWord(text);
    // The wait before this line is added, so that the line's own share can be measured after the
    // layout: the page's sum so far, or the plain interval on a new page.
    const uint32_t base = g_MessageLineCount > 0 ? g_PageAutoWait : static_cast<uint32_t>(g_MsgAutoInterval);
    GlyphSink* sink = MessageSink();
    if (sink == nullptr)
        return true;
    const MessageLayoutContext context = LayoutContext(sink);
    const TextPlaneBatch batch;
    bool printable = true;
    // A page's first line starts on clear planes with a fresh auto wait.
    bool newPage = g_MessageLineCount <= 0;
    if (!g_SpeakerName.empty()) {
        size_t nameConsumed = 0;
        printable = LayoutMessageLine(context, g_SpeakerName.c_str(), &nameConsumed, &newPage, true);
    }
    // Each pass lays out one display line and moves consumed forward. The call stands left of the
    // && so that the rest is still drawn after an unprintable character.
    for (size_t consumed = 0; consumed < substituted.size();)
        printable = LayoutMessageLine(context, substituted.c_str(), &consumed, &newPage, false) && printable;
    // Raises this line's share to at least 200 ms or the auto interval, whichever is larger. With
    // base 1000, a sum of 1050 and an interval of 150, the share of 50 becomes 200 and the page
    // waits 1200.
    if (g_PageAutoWait > base) {
        const uint32_t floor = static_cast<uint32_t>(std::max(g_MsgAutoInterval, 200));
        g_PageAutoWait = base + std::max(g_PageAutoWait - base, floor);
    }
    if (!printable) {
        LogPrintf("%s:%s: warning. %s", "script", "_text", text);
        DumpBacklog();
    }
    return printable;
}

void _page(int page, double waitSeconds, bool markRead)
{
    // The log tells which page waits for the player, as a headless run has
    // no screen.
    LogPrintf("_page: %d", page);
    // The name holds for one page: text after this is narration until _name is called again.
    g_SpeakerName.clear();
    g_WaitingForPlayer = 1;
    g_WaitMs = 0;
    RefreshButtonStates();
    ShowIndicator();
    // While a voice plays, the plain interval replaces the wait summed up from the text.
    if (g_AutoMode != 0)
        g_WaitMs = GetStoryVoice().IsVoicePlaying() ? static_cast<uint32_t>(g_MsgAutoInterval) : g_PageAutoWait;
    // An explicit wait, 0 included, overrides the auto wait and also applies with auto mode off.
    if (waitSeconds >= 0.0)
        g_WaitMs = SecondsToMilliseconds(waitSeconds);
    g_MessageShown = 1;
    g_MessageFadeTime = 0.0f;
    SetIndicatorVisible(g_MessageLineCount > 0);
    if (!markRead || page < 0)
        return;
    const char* script = GetScriptName();
    bool wasRead = false;
    if (script == nullptr || !MarkPageRead(script, page, &wasRead))
        return;
    g_TextUnread = wasRead ? 0 : 1;
    // Reaching an unread page ends skipping unless unseen text may be skipped.
    if (g_TextUnread != 0 && g_MsgSkipUnseen == 0)
        g_SkipMode = 0;
}

void _Message(const char* text, bool flag)
{
    const std::string substituted = GetGlobalWord(text != nullptr ? text : "");
    GuiWindow* window = CreateGuiWindow(GUI_AUTO, GUI_AUTO, GUI_AUTO, GUI_AUTO, 24, MessageCallback, nullptr,
                                        flag ? GUIWND_MODAL : GUIWND_NOCURSOR);
    if (window == nullptr)
        return;
    GuiItem item;
    item.text = substituted.c_str();
    window->AddItem(item);
    // Must be read before the new window takes the focus, or the callback would hand the focus
    // back to the closing window itself.
    g_previousFocus = GuiWindowRef(GetFocusedGuiWindow());
    FocusGuiWindow(window);
    window->UpdateLayout();
    RereadInput();
    // Committed as a record of its own, so a message that _text is still building stays as it was.
    RecordMessage(substituted.c_str(), false, "", false, "", false, "", false);
    // The log tells what the player was shown, as a headless run has no screen.
    LogPrintf("_Message: %s", substituted.c_str());
}
