#include "script/SelectMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gui/GuiHost.h"
#include "engine/gui/GuiWindow.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/SelectRecordList.h"
#include "script/VariableStore.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryInput.h"
#include "script/story/TextPlanes.h"
#include "script/story/WindowWidgets.h"
#include "core/MenuSound.h"
#include "core/Settings.h"

SelectMenuPos g_SelectMenuPos;

namespace {

// Kept from frame to frame: a window built where the menu's was freed is
// not the menu.
GuiWindowRef g_selectWindow;

constexpr int32_t kSelectLineHeight = 24;
constexpr LONG kSelectFontHeight = 20;
constexpr uint32_t kMarkedItemColor = 0xFF00C0FF;

// The menu's name in the backlog, and the text of a cancel there.
const char kSelectRecordName[] = "選択";
const char kCancelRecordText[] = "キャンセル";

bool g_cancelAllowed = false;
int g_selectId = 0;
// Where the open menu asked to be: its centre as fractions of the screen.
SelectMenuPos g_windowPos;

const char* CurrentScriptName()
{
    if (g_ScriptManager == nullptr || g_ScriptManager->Frames().empty())
        return "";
    return g_ScriptManager->Frames().back().name.c_str();
}

void RecordChoice(const char* text)
{
    RecordMessage(text, false, kSelectRecordName, false, nullptr, false, nullptr, false);
}

int32_t SelectCallback(GuiWindow* window, int32_t message, intptr_t param, void*)
{
    switch (message) {
    case GUIMSG_DECIDE: {
        if (param < 0)
            return 0;
        const GuiItem* item = window->GetItem(static_cast<int>(param));
        if (item == nullptr)
            return 0;
        RecordSelectChoice(CurrentScriptName(), g_selectId, item->value);
        SetVar("Result", static_cast<int>(param));
        SetVar("Code", item->value);
        RecordChoice(item->text);
        PlayMenuSound("se001");
        DestroyGuiWindow(window);
        return 0;
    }
    case GUIMSG_CANCEL:
        if (!g_cancelAllowed)
            return 0;
        SetVar("Result", -1);
        SetVar("Code", -1);
        RecordChoice(kCancelRecordText);
        PlayMenuSound("se002");
        DestroyGuiWindow(window);
        RereadInput();
        return 0;
    case GUIMSG_DESTROY:
        g_MessageLineCount = -1;
        g_windowPos = SelectMenuPos{};
        RereadInput();
        return 0;
    default:
        return 0;
    }
}

// The menu, made on first use: centred, sized to its items.
GuiWindow* SelectWindow()
{
    if (GuiWindow* open = g_selectWindow.Get())
        return open;
    GuiWindow* window = CreateGuiWindow(GUI_AUTO, GUI_AUTO, GUI_AUTO, GUI_AUTO, kSelectLineHeight, SelectCallback,
                                        nullptr, 0);
    g_selectWindow = GuiWindowRef(window);
    if (window != nullptr) {
        LOGFONTA font = GetGuiDefaultFont();
        font.lfHeight = kSelectFontHeight;
        window->SetFont(font);
        g_windowPos = g_SelectMenuPos;
        SetIndicatorVisible(false);
    }
    g_SelectMenuPos = SelectMenuPos{};
    return window;
}

// A centre beyond an edge ends at that edge anyway, as the toolkit keeps the
// window on the screen; what is not a number is the middle.
float ScreenFraction(double value)
{
    return std::isnan(value) ? 0.5f : static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// The left (top) of a window of `size` whose centre sits at `fraction` of
// the screen: exactly the toolkit's centring at one half.
int32_t PlaceAt(float fraction, int32_t screen, int32_t size)
{
    return (screen - size) / 2 + static_cast<int32_t>((fraction - 0.5f) * static_cast<float>(screen));
}

// Rows up to the message window's top, less three: the menu stays clear of
// the message window once its geometry is known. The toolkit keeps the
// window inside the screen wherever it was asked to be.
void LayOutSelectWindow(GuiWindow* window)
{
    const int bound = g_MessageGeometry.planeTop;
    const int maxRows = bound / kSelectLineHeight - 3;
    window->m_height = g_MessageGeometry.lineCell != 0 && maxRows > 0 && window->GetItemCount() > maxRows
                           ? maxRows * kSelectLineHeight
                           : GUI_AUTO;
    const int32_t width = window->m_width == GUI_AUTO ? window->m_contentWidth : window->m_width;
    const int32_t height = window->m_height == GUI_AUTO ? window->m_contentHeight : window->m_height;
    GuiHost& host = GetGuiHost();
    window->m_x = PlaceAt(g_windowPos.x, host.ScreenWidth(), width);
    window->m_y = PlaceAt(g_windowPos.y, host.ScreenHeight(), height);
    window->UpdateLayout();
}

void AddSelectItem(GuiWindow* window, const char* text, int flags, uint32_t color, int value, const char* help)
{
    const std::string padded = std::string(" ") + text + " ";
    GuiItem item;
    item.flags = flags;
    item.text = padded.c_str();
    item.color = color;
    item.value = value;
    item.helpText = help != nullptr && help[0] != '\0' ? help : nullptr;
    window->AddItem(item);
}

} // namespace

void _select(int id, bool cancel, const char* item0, const char* item1, const char* item2, const char* item3,
             const char* item4, const char* item5, const char* item6, const char* item7, const char* item8,
             const char* item9, const char* item10, const char* item11, const char* item12, const char* item13,
             const char* item14, const char* item15)
{
    GuiWindow* window = SelectWindow();
    if (window == nullptr)
        return;
    g_cancelAllowed = cancel;
    const char* items[] = {item0, item1, item2,  item3,  item4,  item5,  item6,  item7,
                           item8, item9, item10, item11, item12, item13, item14, item15};
    for (int index = 0; index < 16 && items[index] != nullptr && items[index][0] != '\0'; ++index)
        AddSelectItem(window, items[index], 0, 0xFFFFFFFF, index, nullptr);
    g_selectId = id;
    FocusGuiWindow(window);
    LayOutSelectWindow(window);
    // The question stands in the shown window; the player answers it, so
    // neither auto nor skip goes past it.
    g_MessageShown = 1;
    g_MessageFadeTime = 0.0f;
    ResetTextPlanes();
    g_AutoMode = 0;
    if (g_MsgSkipLowCancel == 0)
        g_SkipMode = 0;
    RefreshButtonStates();
}

void _param(const char* text, int value, const char* help)
{
    if (text == nullptr || text[0] == '\0') {
        CloseSelectWindow();
        return;
    }
    GuiWindow* window = SelectWindow();
    if (window == nullptr)
        return;
    int flags = 0;
    uint32_t color = 0xFFFFFFFF;
    bool current = false;
    for (;; ++text) {
        if (*text == '!') {
            current = true;
        } else if (*text == '*') {
            flags |= GUIITEM_DISABLED;
            color = kMarkedItemColor;
        } else if (*text == '+') {
            flags |= GUIITEM_CENTRED;
        } else if (*text == '@') {
            flags |= GUIITEM_NODECIDE;
            color = kMarkedItemColor;
        } else {
            break;
        }
    }
    AddSelectItem(window, text, flags, color, value, help);
    if (current)
        window->m_current = window->GetItemCount() - 1;
    LayOutSelectWindow(window);
}

void _SetMenuPos(double x, double y) { g_SelectMenuPos = {ScreenFraction(x), ScreenFraction(y)}; }

GuiWindow* GetSelectWindow() { return g_selectWindow.Get(); }

void SetSelectWindow(GuiWindow* window) { g_selectWindow = GuiWindowRef(window); }

void CloseSelectWindow()
{
    DestroyGuiWindow(g_selectWindow.Get());
    g_selectWindow = GuiWindowRef();
}
