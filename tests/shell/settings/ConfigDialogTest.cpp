/*
 * Drives the settings dialog through a scripted host and checks what its pages show and what they
 * leave behind. Open runs one session: the host catches the page and the dialog as they appear,
 * the test's player acts on them, and button 1 ends the session. Settings are put into globals
 * before Open, controls are read inside the player while the windows exist, and stored results are
 * read from the registry after Open returns. The last two tests depend on the machine side
 * instead, namely the Direct3D caps and the disk that holds the documents folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/system/ByteSize.h"
#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"
#include "shell/MenuCommands.h"
#include "core/DialogMode.h"
#include "core/Settings.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/resources/LauncherDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/SliderEditSync.h"
#include "tests/shell/settings/SettingsDialogFixture.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

// The settings dialog; the player acts on the page shown first and on the
// dialog, then closes it.
class ConfigDialogTest : public SettingsDialogFixture {
protected:
    // Opens the dialog at the page of the menu command; the player gets the
    // dialog and the page and ends with the close button.
    void Open(UINT menuId, const std::function<void(HWND dialog, HWND page)>& player)
    {
        HWND dialog = nullptr;
        HWND page = nullptr;
        // The tab control tells the dialog from a page. The player runs when the dialog itself is
        // shown, so the first page has to reach the host before it, or the player would get a null
        // page.
        ScriptedDialogHost host([&](HWND shown) {
            if (GetDlgItem(shown, IDC_TABS) != nullptr)
                dialog = shown;
            else
                page = shown;
            if (shown != dialog)
                return;
            player(dialog, page);
            // OpenConfigDialog is modal, so the script has to press the button itself for the call
            // to return.
            platform::ClickDlgButton(dialog, 1);
        });
        OpenConfigDialog(menuId);
        EXPECT_EQ(g_DialogModeDepth, 0) << "the bracket is closed again";
    }

    int Position(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0)); }

};

TEST_F(ConfigDialogTest, OpensAtThePageOfTheMenuCommandAndRebuildsPagesOnTabChange)
{
    struct Case {
        UINT menuId;
        int tab;
        int pageControl;
    };
    // The commands reach tabs 0, 1, 2, 4 and 5 of the six. A control that belongs to the page
    // shows that the right one was built, not just that the right tab is selected.
    const Case cases[] = {
        {ID_CONFIG_SOUND, 0, IDC_MUSIC_SLIDER},   {ID_CONFIG_MESSAGE, 1, IDC_HUE_SLIDER},
        {ID_CONFIG_VOICE, 2, IDC_VOICE_SKIP},     {ID_CONFIG_OTHER, 4, IDC_FILTER_MIN},
        {ID_CONFIG_SYSTEM, 5, IDC_SYSTEM_DETAILS},
    };
    for (const Case& c : cases) {
        Open(c.menuId, [&](HWND dialog, HWND page) {
            EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_TABS, TCM_GETITEMCOUNT, 0, 0), 6);
            EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_TABS, TCM_GETCURSEL, 0, 0), c.tab);
            EXPECT_NE(GetDlgItem(page, c.pageControl), nullptr) << c.menuId;
            EXPECT_EQ(GetParent(page), dialog);
        });
    }
    // The script function opens the sound page.
    HWND first = nullptr;
    // _OpenConfig takes no menu command, so Open cannot be used and this host does the same work.
    // It notes the page with the music slider and closes the dialog that has the tabs.
    ScriptedDialogHost host([&](HWND shown) {
        if (GetDlgItem(shown, IDC_MUSIC_SLIDER) != nullptr)
            first = shown;
        if (GetDlgItem(shown, IDC_TABS) != nullptr)
            platform::ClickDlgButton(shown, 1);
    });
    _OpenConfig();
    EXPECT_NE(first, nullptr);
}

TEST_F(ConfigDialogTest, AutoSpeedSliderStartsAtTheFirstLevelNotSlowerThanTheSetting)
{
    struct Case {
        int32_t unit;
        int position;
        const char* label;
    };
    // A smaller unit is a faster speed. 75 falls between two levels: position 1 stands for 150 and
    // position 3 for 60, as the drag below and the message reset show, so the slider goes to 3,
    // the first level that is not slower. 5 ends at the fastest position and 250 at the slowest.
    const Case cases[] = {{75, 3, "速度（高速）"}, {5, 4, "速度（超速）"}, {250, 0, "速度（鈍速）"}, {100, 2, "速度（普通）"}};
    for (const Case& c : cases) {
        g_MsgAutoUnit = c.unit;
        Open(ID_CONFIG_MESSAGE, [&](HWND, HWND page) {
            EXPECT_EQ(Position(page, IDC_AUTO_SPEED), c.position) << c.unit;
            EXPECT_EQ(DlgItemText(page, IDC_AUTO_SPEED_LABEL), c.label);
        });
    }
    // The drag goes the other way, from position to setting: level 1 stores a unit of 150 and an
    // interval ten times as long.
    Open(ID_CONFIG_MESSAGE, [&](HWND, HWND page) { platform::DragDlgTrackBar(page, IDC_AUTO_SPEED, 1, TB_ENDTRACK); });
    EXPECT_EQ(RegReadDword("main", "MsgAutoUnit"), 150);
    EXPECT_EQ(RegReadDword("main", "MsgAutoInterval"), 1500);
}

TEST_F(ConfigDialogTest, MessageColourEditsAreClampedAndStoredWhenThePageCloses)
{
    struct Case {
        int edit;
        const char* typed;
        const char* shown;
        int slider;
        int position;
    };
    // Hue stops at 359 and opacity at 255, and the edit's own text is corrected along with the
    // slider. An empty edit is left empty while its slider goes to 0, so a player can clear the
    // field before typing a new number.
    const Case cases[] = {
        {IDC_HUE_EDIT, "400", "359", IDC_HUE_SLIDER, 359},
        {IDC_OPACITY_EDIT, "300", "255", IDC_OPACITY_SLIDER, 255},
        {IDC_VALUE_EDIT, "", "", IDC_VALUE_SLIDER, 0},
    };
    Open(ID_CONFIG_MESSAGE, [&](HWND, HWND page) {
        for (const Case& c : cases) {
            // The edits take three characters, as the page sets them up.
            platform::TypeDlgItemText(page, c.edit, c.typed);
            EXPECT_EQ(DlgItemText(page, c.edit), c.shown) << c.typed;
            EXPECT_EQ(Position(page, c.slider), c.position) << c.typed;
        }
        platform::ClickDlgButton(page, IDC_SKIP_UNSEEN);
    });
    EXPECT_EQ(g_WndColorHSV.hue, 359);
    EXPECT_EQ(g_WndColorHSV.opacity, 255);
    EXPECT_EQ(g_WndColorHSV.value, 0);
    // The opacity is the top byte of the colour, 0xFF here, so the value read back is cast to
    // unsigned before it is compared.
    EXPECT_EQ(static_cast<DWORD>(RegReadDword("main", "WndColor")), g_WndColor);
    EXPECT_EQ(RegReadDword("main", "MsgSkipUnseen"), 1);
    // The HSV colour is stored as the bytes of the struct. The read must fill it exactly, so a
    // change to HsvColor's size also changes what is in the registry.
    HsvColor stored{};
    DWORD read = 0;
    ASSERT_TRUE(RegReadValue("main", "WndColorHSV", &stored, sizeof stored, &read));
    EXPECT_EQ(read, sizeof stored);
    EXPECT_EQ(stored.hue, 359);
}

TEST_F(ConfigDialogTest, MessageResetGivesHalfTransparentBlack)
{
    // These values differ from the ones the reset gives, so the checks below cannot pass on what
    // was there before.
    g_WndColor = 0xFF336699;
    g_WndColorHSV = RgbToHsv(g_WndColor);
    g_MsgUseRuby = 0;
    g_MsgSkipUnseen = 1;
    Open(ID_CONFIG_MESSAGE, [&](HWND, HWND page) {
        platform::ClickDlgButton(page, IDC_MESSAGE_RESET);
        EXPECT_EQ(Position(page, IDC_OPACITY_SLIDER), 128);
        EXPECT_EQ(DlgItemText(page, IDC_HUE_EDIT), "0");
        EXPECT_EQ(Position(page, IDC_AUTO_SPEED), 3);
    });
    // An opacity of 128 is 0x80 in the top byte, and the three colour bytes below it are zero.
    EXPECT_EQ(g_WndColor, 0x80000000u);
    EXPECT_EQ(g_WndColorHSV.hue, 0);
    EXPECT_EQ(g_WndColorHSV.saturation, 0);
    EXPECT_EQ(g_WndColorHSV.value, 0);
    EXPECT_EQ(g_WndColorHSV.opacity, 128);
    EXPECT_EQ(RegReadDword("main", "MsgUseRuby"), 1);
    EXPECT_EQ(RegReadDword("main", "MsgSkipUnseen"), 0);
    EXPECT_EQ(RegReadDword("main", "MsgAutoUnit"), 60);
}

TEST_F(ConfigDialogTest, SoundSlidersAndEditsMeetInTheStoredVolumes)
{
    // Volumes are stored in hundredths of a percent while the controls show percent: 5000 is
    // slider position 50, and a drag to 85 is stored as 8500. The slider and the edit follow each
    // other, so one is moved and the other is read.
    g_MusicVolume = 5000;
    g_SoundVolume = 10000;
    Open(ID_CONFIG_SOUND, [&](HWND, HWND page) {
        EXPECT_EQ(Position(page, IDC_MUSIC_SLIDER), 50);
        EXPECT_EQ(DlgItemText(page, IDC_SOUND_EDIT), "100");
        platform::DragDlgTrackBar(page, IDC_MUSIC_SLIDER, 85, TB_ENDTRACK);
        EXPECT_EQ(DlgItemText(page, IDC_MUSIC_EDIT), "85");
        platform::TypeDlgItemText(page, IDC_SOUND_EDIT, "0");
        EXPECT_EQ(Position(page, IDC_SOUND_SLIDER), 0);
    });
    EXPECT_EQ(RegReadDword("main", "MusicVolume"), 8500);
    EXPECT_EQ(RegReadDword("main", "SoundVolume"), 0);
    EXPECT_EQ(RegReadDword("main", "VoiceVolume"), 10000);

    // The reset is seen in the sound volume, which goes from 0 to 9500; the music volume reads
    // 8500 before and after it.
    Open(ID_CONFIG_SOUND, [&](HWND, HWND page) { platform::ClickDlgButton(page, IDC_SOUND_RESET); });
    EXPECT_EQ(RegReadDword("main", "MusicVolume"), 8500);
    EXPECT_EQ(RegReadDword("main", "SoundVolume"), 9500);
    EXPECT_EQ(RegReadDword("main", "MusicDevice"), 1);
}

TEST_F(ConfigDialogTest, OtherPageKeepsTheSettingsItHasNoControlsFor)
{
    // The first two settings are the ones without controls on this page. They are set to 1 so that
    // a page writing zeros or leaving them out on closing would show.
    g_LimitDifferenceCG = 1;
    g_MovieSkip = 1;
    g_BalloonTime = 1500;
    g_CursorSpeed = 2;
    Open(ID_CONFIG_OTHER, [&](HWND, HWND page) {
        EXPECT_EQ(DlgItemText(page, IDC_BALLOON_TIME_LABEL), "表示まで 1.5秒");
        // The slider moves in steps of half a second, so 1500 milliseconds is position 3.
        EXPECT_EQ(Position(page, IDC_BALLOON_TIME), 3);
        EXPECT_EQ(DlgItemText(page, IDC_CURSOR_SPEED_LABEL), "速度(高速)");
        // The slider position is not the stored number: a cursor speed of 2 is shown at position
        // 3.
        EXPECT_EQ(Position(page, IDC_CURSOR_SPEED), 3);
        // The click turns the balloons off and greys out the time slider, but the time itself must
        // survive: 1500 is still stored after closing.
        platform::ClickDlgButton(page, IDC_BALLOON_ENABLE);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_BALLOON_TIME)));
        platform::SelectDlgComboItem(page, IDC_WINDOW_DISGUISE, 2);
    });
    EXPECT_EQ(RegReadDword("main", "LimitDifferenceCG"), 1);
    EXPECT_EQ(RegReadDword("main", "MovieSkip"), 1);
    EXPECT_EQ(RegReadDword("main", "BalloonEnable"), 0);
    EXPECT_EQ(RegReadDword("main", "BalloonTime"), 1500);
    EXPECT_EQ(RegReadDword("main", "WindowDisguiseType"), 2);
}

TEST_F(ConfigDialogTest, TextureFilterListsFollowTheDeviceCaps)
{
    // The filter lists are built from the caps of the global Direct3D object, so it has to exist
    // before the page opens. The loop then writes each case's caps into it.
    ASSERT_EQ(CreateD3DApplication(), 1);
    struct Case {
        DWORD caps;
        DWORD maxAnisotropy;
        std::vector<std::string> minLines, magLines;
    };
    // Anisotropic lines need the filter's own cap, so a maximum of 16 adds none in the first case.
    // In the second the maximum of 4 gives x2 and x4. The MIN and MAG caps are read apart, which
    // is why the two lists differ.
    const Case cases[] = {
        {D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR, 16, {"なし", "線形"}, {"線形"}},
        {D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFPOINT |
             D3DPTFILTERCAPS_MAGFANISOTROPIC,
         4,
         {"線形", "異方性(x2)", "異方性(x4)"},
         {"なし", "異方性(x2)", "異方性(x4)"}},
    };
    for (const Case& c : cases) {
        g_D3DApplication->m_caps.TextureFilterCaps = c.caps;
        g_D3DApplication->m_caps.MaxAnisotropy = c.maxAnisotropy;
        std::vector<std::string> minLines, magLines;
        Open(ID_CONFIG_OTHER, [&](HWND, HWND page) {
            for (auto [id, lines] : {std::pair{IDC_FILTER_MIN, &minLines}, std::pair{IDC_FILTER_MAG, &magLines}}) {
                const int count = static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0));
                for (int i = 0; i < count; ++i) {
                    // CB_GETLBTEXT takes no buffer size and copies the whole line, so the array
                    // must be longer than the longest filter name with its terminator.
                    char line[32] = "";
                    SendDlgItemMessageA(page, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
                    lines->push_back(line);
                }
            }
            platform::SelectDlgComboItem(page, IDC_FILTER_MIN, 1);
        });
        EXPECT_EQ(minLines, c.minLines);
        EXPECT_EQ(magLines, c.magLines);
        // What is stored is the filter, not the row. Row 1 was chosen both times: behind the point
        // filter it is linear, stored as 1, and in the list that begins with linear it is x2,
        // stored as 2.
        EXPECT_EQ(RegReadDword("main", "TextureFilterMin"), c.caps & D3DPTFILTERCAPS_MINFPOINT ? 1 : 2);
    }
    // The object is global, so it is released, deleted and set to null here; a test that runs
    // later must not find a dangling pointer.
    g_D3DApplication->Release();
    delete g_D3DApplication;
    g_D3DApplication = nullptr;
}

TEST_F(ConfigDialogTest, SystemPageSwitchesBetweenTheFieldsAndTheLog)
{
    // The disk fields are those of the disk the saves go to.
    std::filesystem::create_directories(folders.Documents());
    // space() throws for a path that does not exist, so the folder is created first. The capacity
    // can be compared as text because it stays the same between two readings; the free space may
    // not, so further down it is just checked for being filled in.
    const std::string capacity = FormatByteSize(std::filesystem::space(folders.Documents()).capacity);
    Open(ID_CONFIG_SYSTEM, [&](HWND, HWND page) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_SYSTEM_LOG)));
        EXPECT_EQ(DlgItemText(page, IDC_SOUND_VERSION), "0.00.00.0000");
        EXPECT_EQ(DlgItemText(page, IDC_DRIVE_LETTER).substr(0, 1), "/");
        EXPECT_EQ(DlgItemText(page, IDC_DRIVE_SIZE), capacity);
        EXPECT_NE(DlgItemText(page, IDC_DRIVE_FREE), "");
        // One button goes both ways: the first click shows the log in place of the fields, the
        // second brings the fields back.
        platform::ClickDlgButton(page, IDC_SYSTEM_DETAILS);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_SYSTEM_LOG)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_CPU_NAME)));
        platform::ClickDlgButton(page, IDC_SYSTEM_DETAILS);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_CPU_NAME)));
    });
}

} // namespace
