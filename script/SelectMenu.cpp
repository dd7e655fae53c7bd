#include "script/SelectMenu.h"

#include <string>

#include "engine/gui/GuiWindow.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/SelectRecordList.h"
#include "script/VariableStore.h"
#include "script/story/StoryInput.h"
#include "shell/core/MenuSound.h"

GuiWindow* g_SelectWindow = nullptr;

namespace {

constexpr int32_t kSelectLineHeight = 24;
constexpr LONG kSelectFontHeight = 20;
constexpr uint32_t kMarkedItemColor = 0xFF00C0FF;

bool g_cancelAllowed = false;
int g_selectId = 0;

const char* CurrentScriptName()
{
    if (g_ScriptManager == nullptr || g_ScriptManager->Frames().empty())
        return "";
    return g_ScriptManager->Frames().back().name.c_str();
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
        PlayMenuSound("se001");
        DestroyGuiWindow(window);
        return 0;
    }
    case GUIMSG_CANCEL:
        if (!g_cancelAllowed)
            return 0;
        SetVar("Result", -1);
        SetVar("Code", -1);
        PlayMenuSound("se002");
        DestroyGuiWindow(window);
        RereadInput();
        return 0;
    case GUIMSG_DESTROY:
        if (g_SelectWindow == window)
            g_SelectWindow = nullptr;
        RereadInput();
        return 0;
    default:
        return 0;
    }
}

// The menu, made on first use: centred, sized to its items.
GuiWindow* SelectWindow()
{
    if (GuiWindow::IsAlive(g_SelectWindow))
        return g_SelectWindow;
    g_SelectWindow = CreateGuiWindow(GUI_AUTO, GUI_AUTO, GUI_AUTO, GUI_AUTO, kSelectLineHeight, SelectCallback,
                                     nullptr, 0);
    if (g_SelectWindow != nullptr) {
        LOGFONTA font = GetGuiDefaultFont();
        font.lfHeight = kSelectFontHeight;
        g_SelectWindow->SetFont(font);
    }
    return g_SelectWindow;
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
    window->UpdateLayout();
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
    window->UpdateLayout();
}

void CloseSelectWindow()
{
    if (GuiWindow::IsAlive(g_SelectWindow))
        DestroyGuiWindow(g_SelectWindow);
    g_SelectWindow = nullptr;
}
