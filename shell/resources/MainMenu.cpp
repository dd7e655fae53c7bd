/*
 * Builds the main window's menu and its keyboard shortcuts and registers both. The menu comes from
 * a fixed table in which two marker lines are replaced by generated save and load sub-menus, so
 * the finished list exists only while the registering function runs. Each slot's command is a base
 * id plus the slot's number, which lets a command handler get the slot back by subtraction.
 */
#include "shell/resources/MainMenu.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/Keyboard.h"
#include "platform/win32/Menus.h"
#include "shell/MenuCommands.h"

namespace {

// Placeholder with a blank date and "no data", used for the slot lines in both sub-menus.
const char kEmptySlot[] = "----/--/--　--:--　データ無し";

// The fixed lines; "@SAVE" and "@LOAD" stand for the slot sub-menus.
const MenuTemplateItem kMenuLines[] = {
    {0, MF_POPUP, 0, "ファイル(&F)"},
    {1, MF_POPUP, 0, "@SAVE"},
    {1, MF_POPUP, 0, "@LOAD"},
    {1, MF_SEPARATOR, 0, ""},
    {1, MF_STRING, ID_RETURN_TO_TITLE, "タイトルに戻る(&T)"},
    {1, MF_SEPARATOR, 0, ""},
    {1, MF_STRING, ID_QUIT, "終了(&X)"},
    {0, MF_POPUP, 0, "ゲーム(&G)"},
    {1, MF_STRING, ID_SYSTEM_MENU, "システムメニュー(&M)"},
    {1, MF_STRING, ID_BACKLOG, "バックログ(&L)"},
    {1, MF_STRING, ID_SKIP, "スキップ(&S)"},
    {1, MF_STRING, ID_AUTO, "オート(&A)"},
    {1, MF_SEPARATOR, 0, ""},
    {1, MF_STRING, ID_BOSS_KEY, "ボスキー(&B)\tF1"},
    {0, MF_POPUP, 0, "表示(&V)"},
    {1, MF_STRING, ID_FULLSCREEN, "フルスクリーン(&F)\tAlt+Enter"},
    {1, MF_STRING, ID_SHOW_FPS, "フレームレート表示(&R)"},
    {1, MF_SEPARATOR, 0, ""},
    {1, MF_STRING, ID_SCREENSHOT, "スクリーンショット(&S)\tPrintScreen"},
    {1, MF_STRING, ID_SCREENSHOT_UPLOAD, "スクリーンショットを投稿(&U)\tCtrl+PrintScreen"},
    {1, MF_POPUP, 0, "保存形式(&T)"},
    {2, MF_STRING, ID_CAPTURE_JPG, "JPG"},
    {2, MF_STRING, ID_CAPTURE_PNG, "PNG"},
    {2, MF_STRING, ID_CAPTURE_BMP, "BMP"},
    {1, MF_STRING, ID_OPEN_SCREENSHOTS, "スクリーンショットのフォルダを開く(&O)"},
    {0, MF_POPUP, 0, "設定(&C)"},
    {1, MF_STRING, ID_CONFIG_SOUND, "サウンド(&S)"},
    {1, MF_STRING, ID_CONFIG_MESSAGE, "メッセージ(&M)"},
    {1, MF_STRING, ID_CONFIG_VOICE, "ボイス(&V)"},
    {1, MF_STRING, ID_CONFIG_OTHER, "その他(&O)"},
    {1, MF_STRING, ID_CONFIG_SYSTEM, "動作環境(&E)"},
    {0, MF_POPUP, 0, "ヘルプ(&H)"},
    {1, MF_STRING, ID_WEB_MAKER, "メーカーのホームページ(&H)"},
    {1, MF_STRING, ID_WEB_PRODUCT, "製品ページ(&P)"},
    {1, MF_STRING, ID_WEB_REGISTER, "ユーザー登録(&R)"},
    {1, MF_STRING, ID_SUPPORT_MAIL, "サポート依頼メール(&M)"},
    {1, MF_SEPARATOR, 0, ""},
    {1, MF_STRING, ID_ABOUT, "バージョン情報(&A)"},
};

// Ten sub-menus of ten player slots, then slot 100 and the suspend slot.
void AppendSlotMenu(std::vector<MenuTemplateItem>& lines, std::vector<std::string>& labels, int depth,
                    const char* title, UINT firstCommand, bool isLoad)
{
    // The title takes the marker's depth, groups go one deeper and slots two: a marker at depth 1
    // gives slots at depth 3.
    lines.push_back({depth, MF_POPUP, 0, title});
    for (int group = 0; group < 10; ++group) {
        char groupTitle[32];
        // Labels count from 1 while commands count from 0: group 3 reads 31 to 40 and holds
        // offsets 30 to 39.
        std::snprintf(groupTitle, sizeof groupTitle, "%d～%d", group * 10 + 1, group * 10 + 10);
        labels.emplace_back(groupTitle);
        lines.push_back({depth + 1, MF_POPUP, 0, labels.back().c_str()});
        for (int slot = group * 10; slot < group * 10 + 10; ++slot)
            lines.push_back({depth + 2, MF_STRING, firstCommand + static_cast<UINT>(slot), kEmptySlot});
    }
    lines.push_back({depth + 1, MF_SEPARATOR, 0, ""});
    // Offsets 100 and 101 follow the player slots, so each sub-menu takes 102 consecutive command
    // ids, which other commands must not use.
    lines.push_back({depth + 1, MF_STRING, firstCommand + 100, isLoad ? "100" : kEmptySlot});
    // The suspend slot can be loaded from the menu, but its save line is greyed.
    lines.push_back({depth + 1, isLoad ? MF_STRING : MF_STRING | MF_GRAYED, firstCommand + 101, "中断"});
}

// The key names after the tab in the menu texts are only displayed; these entries make F1 and
// Alt+Enter work. The PrintScreen shortcuts have no entry here.
const ACCEL kAccelerators[] = {
    {FVIRTKEY, VK_F1, static_cast<WORD>(ID_BOSS_KEY)},
    {FVIRTKEY | FALT, VK_RETURN, static_cast<WORD>(ID_FULLSCREEN)},
};

} // namespace

void RegisterMainMenuResources()
{
    // The labels only need to live until registration copied the lines.
    std::vector<std::string> labels;
    // The lines hold c_str() pointers into these strings, so the vector must not reallocate. Two
    // sub-menus add 10 labels each, 20 in all, within the 32 reserved; raise this if groups are
    // added.
    labels.reserve(32);
    std::vector<MenuTemplateItem> lines;
    for (const MenuTemplateItem& line : kMenuLines) {
        // Comparing through std::string tests the characters; two plain char pointers would
        // compare addresses.
        if (line.text == std::string("@SAVE"))
            AppendSlotMenu(lines, labels, line.depth, "セーブ(&S)", ID_SAVE_FIRST, false);
        else if (line.text == std::string("@LOAD"))
            AppendSlotMenu(lines, labels, line.depth, "ロード(&L)", ID_LOAD_FIRST, true);
        else
            lines.push_back(line);
    }
    RegisterMenuResource(IDR_MAINMENU, lines.data(), lines.size());
    RegisterAcceleratorResource(IDR_ACCELERATORS, kAccelerators, std::size(kAccelerators));
}
