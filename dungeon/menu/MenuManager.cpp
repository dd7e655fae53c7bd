#include "dungeon/menu/MenuManager.h"

#include <algorithm>
#include <string>

#include "dungeon/hud/PanelFont.h"
#include "dungeon/menu/MenuGrid.h"
#include "dungeon/menu/MenuWindows.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gui/GuiBalloon.h"

MenuManagerList g_MenuManagers;

namespace {

constexpr const char* kMarkNames[3] = {"battle\\kaede_s", "battle\\tsubaki_s", "battle\\chiaki_s"};

D3DTexture* LoadPicture(const char* path)
{
    D3DTexture* texture = nullptr;
    if (FAILED(D3D_LoadTexture(path, &texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0)))
        return nullptr;
    return texture;
}

void Release(D3DTexture*& texture)
{
    if (texture != nullptr)
        texture->Release();
    texture = nullptr;
}

bool BelongsTo(const GuiWindow* window, const GuiItem* item)
{
    if (window == nullptr)
        return false;
    for (int i = 0; i < window->GetItemCount(); ++i) {
        if (window->GetItem(i) == item)
            return true;
    }
    return false;
}

} // namespace

MenuManager::MenuManager(MenuManager* parentMenu) : parent(parentMenu)
{
    g_MenuManagers.push_back(this);
}

MenuManager::~MenuManager()
{
    for (D3DTexture*& icon : icons)
        Release(icon);
    for (GuiWindowRef& window : windows) {
        DestroyGuiWindow(window.Get());
        window = GuiWindowRef();
    }
    for (D3DTexture*& mark : marks)
        Release(mark);
    delete balloon;
    g_MenuManagers.remove(this);
    ForgetMenuSideWindow(this);
}

GuiWindow* MenuManager::OpenWindow(const char* title, int32_t column, int32_t row, int32_t width, int32_t rows,
                                   GuiCallback callback, void* userData, uint32_t flags)
{
    if (parent != nullptr)
        flags |= GUIWND_MODAL;
    const int32_t lineHeight = MenuRowHeight();
    const int32_t x = MenuColumnX(column);
    const int32_t pixelWidth = MenuColumnsWidth(width);
    const LOGFONTA& font = GetPanelFont();
    if (title == nullptr) {
        GuiWindow* list =
            CreateGuiWindow(x, MenuRowY(row), pixelWidth, rows * lineHeight, lineHeight, callback, userData, flags);
        windows[0] = GuiWindowRef(list);
        if (list != nullptr)
            list->SetFont(font);
        return list;
    }
    rows = std::max(rows, 1);
    // The list starts a quarter row below the title's line; the framed title
    // window reaches as far below the list's last row, so no row of the list
    // runs into the frame.
    const int32_t titleY = MenuRowY(row);
    const int32_t listY = MenuTitledListY(row);
    const int32_t margin = listY - titleY - lineHeight;
    const int32_t frameHeight = listY + rows * lineHeight + margin - titleY;
    GuiWindow* frame =
        CreateGuiWindow(x, titleY, pixelWidth, frameHeight, lineHeight, nullptr, nullptr, GUIWND_NOCURSOR);
    windows[1] = GuiWindowRef(frame);
    if (frame == nullptr)
        return nullptr;
    frame->SetFont(font);
    frame->AddItem({kMenuRowTitle, title, kMenuTitleGreen});
    GuiWindow* list = CreateGuiWindow(x, listY, pixelWidth, rows * lineHeight, lineHeight, callback, userData,
                                      flags | GUIWND_NOARROWS | GUIWND_NOFRAME | GUIWND_NOBACKGROUND);
    windows[0] = GuiWindowRef(list);
    if (list != nullptr)
        list->SetFont(font);
    return list;
}

void MenuManager::Restore()
{
    GuiWindow* list = GetListWindow();
    if (highlightItem != nullptr && BelongsTo(list, highlightItem))
        highlightItem->color = highlightSavedColour;
    highlightItem = nullptr;
    if (list != nullptr)
        list->SetFocus();
}

bool MenuManager::AddIcon(const char* path)
{
    D3DTexture* icon = path != nullptr ? LoadPicture(path) : nullptr;
    icons.push_back(icon);
    return path == nullptr || icon != nullptr;
}

D3DTexture* MenuManager::GetIcon(int32_t row) const
{
    if (row < 0 || row >= static_cast<int32_t>(icons.size()))
        return nullptr;
    return icons[row];
}

bool MenuManager::LoadMarks()
{
    bool loaded = true;
    for (int i = 0; i < 3; ++i) {
        Release(marks[i]);
        marks[i] = LoadPicture(MakeDataPath(kAssetPicture, kMarkNames[i]));
        loaded = loaded && marks[i] != nullptr;
    }
    return loaded;
}

void MenuManager::CreateHelpBalloon(int32_t column, int32_t row, int32_t width, int32_t lines)
{
    delete balloon;
    std::string text = " ";
    for (int32_t i = 1; i < lines; ++i)
        text += "/ ";
    balloon = CreateBalloon(MenuColumnX(column + width / 2.0), MenuRowY(row), nullptr, text.c_str(), nullptr,
                            &GetPanelFont());
}

void MenuManager::SetHelpText(const char* text)
{
    if (balloon != nullptr)
        balloon->SetText(text);
}

void MenuManager::SetRowText(int32_t value, const char* text)
{
    GuiWindow* list = GetListWindow();
    if (list == nullptr)
        return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        GuiItem* row = list->GetItem(i);
        if (row->value == value) {
            list->SetItemText(i, text);
            return;
        }
    }
}

void MenuManager::HighlightRow(GuiItem* row)
{
    if (row == nullptr)
        return;
    highlightItem = row;
    highlightSavedColour = row->color;
    row->color = kMenuHighlight;
}
