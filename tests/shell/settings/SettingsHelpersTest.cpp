/*
 * Checks the small helpers behind the settings pages without opening the real dialogs: colour and
 * volume conversion, the display mode list, the stored account, the slider and edit pairs, and the
 * help balloon. The conversions are pure calls compared with tables. The account tests go through
 * a registry file and the global account block, while the slider tests drive a small page built
 * from a template whose procedure handles nothing, so what changes there comes from the helper
 * under test. Several tables run in order on shared state, so a row can depend on the one before
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Registry.h"
#include "core/Settings.h"
#include "core/WndColor.h"
#include "shell/settings/AccountValue.h"
#include "shell/settings/ControlHelp.h"
#include "shell/settings/DisplayModeList.h"
#include "shell/settings/SettingsStoryLink.h"
#include "shell/settings/SliderEditSync.h"
#include "shell/settings/VolumeSettings.h"
#include "tests/support/DataFolders.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

// Hue is in degrees, the other three parts run from 0 to 255, and opacity becomes the top byte:
// black at opacity 128 is 0x80000000. Each colour is also converted back, and black and white have
// to return with hue 0 and saturation 0, although neither has a hue of its own.
TEST(WndColorTest, ConvertsBetweenArgbAndHsv)
{
    struct Case {
        HsvColor hsv;
        DWORD argb;
    };
    const Case cases[] = {
        {{0, 0, 0, 128}, 0x80000000},   {{120, 255, 255, 255}, 0xFF00FF00}, {{240, 255, 255, 255}, 0xFF0000FF},
        {{0, 255, 255, 255}, 0xFFFF0000}, {{0, 0, 255, 255}, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HsvToRgb(c.hsv), c.argb) << c.hsv.hue;
        const HsvColor back = RgbToHsv(c.argb);
        EXPECT_EQ(back.hue, c.hsv.hue) << std::hex << c.argb;
        EXPECT_EQ(back.saturation, c.hsv.saturation) << std::hex << c.argb;
        EXPECT_EQ(back.value, c.hsv.value) << std::hex << c.argb;
        EXPECT_EQ(back.opacity, c.hsv.opacity) << std::hex << c.argb;
    }
    // Pure red once came back as hue 360, which is magenta.
    EXPECT_EQ(HsvToRgb(RgbToHsv(0xFFFF0000)), 0xFFFF0000u);
}

// The setting runs from 0 to 10000 for 0 to 100 percent, so 85 percent of music volume is 8500.
// The round trip may be off by one percent, but the two ends have to be exact.
TEST(VolumeSettingsTest, PercentagesAndStoredVolumesMeetAtTheEnds)
{
    EXPECT_EQ(VolumePercent(10000), 100);
    EXPECT_EQ(VolumePercent(0), 0);
    EXPECT_EQ(PercentToVolume(100), 10000);
    EXPECT_EQ(PercentToVolume(0), 0);
    EXPECT_EQ(PercentToMusicVolume(85), 8500);
    // A percentage survives the way to the setting and back.
    for (int percent : {1, 25, 50, 95, 99})
        EXPECT_NEAR(VolumePercent(PercentToVolume(percent)), percent, 1) << percent;
}

// With a 1280 x 1024 desktop the windowed list drops 1280 x 960, which is as wide as the desktop,
// and 1600 x 900, which is wider. The two rates of 1024 x 768 fall together into one line, and its
// rate becomes the desktop's 75. Both lists leave out 640 x 480 and the 16-bit mode, and both are
// sorted: 800 x 600 comes first although the adapter names it after 1024 x 768.
TEST(DisplayModeListTest, WindowedListsOnlySmallerSizesOnceAtTheDesktopRate)
{
    const D3DDISPLAYMODE desktop{1280, 1024, 75, D3DFMT_X8R8G8B8};
    const std::vector<D3DDISPLAYMODE> adapter = {
        {640, 480, 60, D3DFMT_X8R8G8B8},   {1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 85, D3DFMT_X8R8G8B8},
        {800, 600, 60, D3DFMT_X8R8G8B8},   {1280, 960, 60, D3DFMT_X8R8G8B8}, {1280, 1024, 75, D3DFMT_X8R8G8B8},
        {1024, 768, 60, D3DFMT_R5G6B5},    {1600, 900, 60, D3DFMT_X8R8G8B8},
    };
    struct Case {
        bool windowed;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {true, {" 800 x 600  x 32 ", "1024 x 768  x 32 "}},
        {false,
         {" 800 x 600  x 32  60Hz ", "1024 x 768  x 32  60Hz ", "1024 x 768  x 32  85Hz ", "1280 x 960  x 32  60Hz ",
          "1280 x 1024 x 32  75Hz （やや縦長）", "1600 x 900  x 32  60Hz （ワイド）"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (const DisplayModeEntry& mode : BuildDisplayModes(adapter, c.windowed, D3DFMT_X8R8G8B8, desktop)) {
            lines.push_back(DisplayModeLine(mode, c.windowed));
            if (c.windowed)
                EXPECT_EQ(mode.refreshRate, 75u);
        }
        EXPECT_EQ(lines, c.lines) << c.windowed;
    }
}

// The suffix follows width divided by height: 1.6 is marked as wide, 1.25 as somewhat tall, and
// 1.33 gets none. Heights are padded to four places, hence the second blank after 768.
TEST(DisplayModeListTest, AspectSuffixes)
{
    struct Case {
        UINT width, height;
        const char* line;
    };
    const Case cases[] = {
        {1600, 1000, "1600 x 1000 x 32 （ワイド）"},
        {1280, 1024, "1280 x 1024 x 32 （やや縦長）"},
        {1024, 768, "1024 x 768  x 32 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayModeLine({c.width, c.height, 60, D3DFMT_X8R8G8B8}, true), c.line);
}

// ReadAccountValue fills a global block, so it is emptied after each test to keep one test's
// account out of the next.
class AccountValueTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RegistryUseFile(folders.root.File("registry.txt"))); }
    void TearDown() override { g_AccountBlock.clear(); }
    DataFolders folders;
};

// Text that packs badly: letters and double-byte kana from a fixed sequence.
std::string Scrambled(size_t count, bool kana)
{
    // A fixed seed gives the same text on every run. It must not be zero, since the shifts and
    // exclusive-ors below would then stay at zero.
    uint32_t state = 2463534242u;
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        if (kana) {
            // Lead byte 0x82 with a trail byte from 0x9F to 0xF1 is a hiragana letter in CP932. A
            // count of 80 therefore makes 160 bytes.
            text += static_cast<char>(0x82);
            text += static_cast<char>(0x9F + state % 83);
        } else {
            text += static_cast<char>('a' + state % 26);
        }
    }
    return text;
}

// Each account is encoded, written to the registry, read back into the global block as at
// start-up, and decoded from there. The characters & = + % are in the table because they must come
// back as typed rather than split or change the text.
TEST_F(AccountValueTest, AccountsRoundTripThroughTheStoredValueAndTheNextStart)
{
    const std::string longName = Scrambled(400, false);
    const std::string longPassword = Scrambled(80, true);
    struct Case {
        std::string user, password;
    };
    const Case cases[] = {
        {"player", "secret"},
        {"a&b=c", "p+q%r"},
        {"たまろ", "パス&=+%"},
        {"", ""},
        // Escaped, this is longer than the 260 bytes start-up once read.
        {longName, longPassword},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> block;
        ASSERT_TRUE(EncodeAccount(c.user, c.password, &block)) << c.user;
        if (c.user == longName)
            EXPECT_GT(block.size(), 260u) << "longer than start-up once read";
        ASSERT_TRUE(RegWriteValue("main", "UserAccount", REG_BINARY, block.data(), static_cast<DWORD>(block.size())));
        ReadAccountValue();
        std::string user, password;
        ASSERT_TRUE(DecodeAccount(g_AccountBlock, &user, &password)) << c.user;
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.password);
    }
}

// A refused encode leaves the caller's block as it was, while after the refused decodes both
// strings are empty instead of keeping their old text.
TEST_F(AccountValueTest, RefusesWhatDoesNotFitAndDamagedBlocks)
{
    std::vector<BYTE> block = {1, 2, 3};
    EXPECT_FALSE(EncodeAccount(std::string(400, '&'), "x", &block)) << "1200 bytes escaped";
    EXPECT_EQ(block, (std::vector<BYTE>{1, 2, 3})) << "nothing written";
    std::string user = "old", password = "old";
    EXPECT_FALSE(DecodeAccount({}, &user, &password));
    EXPECT_FALSE(DecodeAccount({'Z', 'F', 1, 0, 50, 0, 0, 0, 9, 0, 0, 0, 1, 2}, &user, &password));
    EXPECT_EQ(user, "");
    EXPECT_EQ(password, "");
}

// A page with the colour and volume pairs the helpers drive.
const DialogControlTemplate kPageControls[] = {
    {TRACKBAR_CLASSA, "", IDC_HUE_SLIDER, 0, 0, 0, 80, 12},
    {"EDIT", "", IDC_HUE_EDIT, ES_NUMBER, 90, 0, 20, 12},
    {TRACKBAR_CLASSA, "", IDC_OPACITY_SLIDER, 0, 0, 14, 80, 12},
    {"EDIT", "", IDC_OPACITY_EDIT, ES_NUMBER, 90, 14, 20, 12},
    {TRACKBAR_CLASSA, "", IDC_SOUND_SLIDER, 0, 0, 28, 80, 12},
    {"EDIT", "", IDC_SOUND_EDIT, ES_NUMBER, 90, 28, 20, 12},
};
const DialogTemplate kPage = {"", 9, "Sans", 120, 50, kPageControls, sizeof kPageControls / sizeof kPageControls[0]};
constexpr WORD kPageId = 960;

// Accepts WM_INITDIALOG and ignores the rest, so a notification from a slider or an edit changes
// nothing by itself and the tests have to call the helpers directly.
INT_PTR PlainPage(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

struct CountingStoryLink : SettingsStoryLink {
    void UpdateMessageWindowColor() override { ++updates; }
    int updates = 0;
};

// Builds a fresh page for each test and hooks in a link that counts the colour updates. The
// template has to be registered before the page is created from it. A track bar's own range is 0
// to 100, which would cut off hue 359 and opacity 255, so those two are widened; the sound slider
// works in percent and keeps its range.
class SliderEditSyncTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogResource(kPageId, &kPage);
        page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPageId), nullptr, PlainPage, 0);
        SendDlgItemMessageA(page, IDC_HUE_SLIDER, TBM_SETRANGE, TRUE, MAKELONG(0, 359));
        SendDlgItemMessageA(page, IDC_OPACITY_SLIDER, TBM_SETRANGE, TRUE, MAKELONG(0, 255));
        SetSettingsStoryLink(&link);
    }
    void TearDown() override
    {
        // The link is a member of this fixture, so it is unhooked before it goes away.
        SetSettingsStoryLink(nullptr);
        DestroyWindow(page);
        ResetSettingsToDefaults();
    }
    HWND page = nullptr;
    CountingStoryLink link;
};

// The rows build on each other. The target starts at 7, so the first -5 changes it to 0, and the
// second finds 0 already there and reports no change. The edit stays blank in both, but the last
// row writes "0" because the edit then holds 120.
TEST_F(SliderEditSyncTest, ClampsIntoTheSliderTheEditAndTheSetting)
{
    struct Case {
        int value;
        int stored;
        const char* shown;
        bool changed;
    };
    const Case cases[] = {
        // An empty edit already counts as 0.
        {-5, 0, "", true}, {-5, 0, "", false}, {400, 359, "359", true}, {120, 120, "120", true}, {0, 0, "0", true},
    };
    int32_t target = 7;
    for (const Case& c : cases) {
        EXPECT_EQ(SyncSliderEdit(c.value, IDC_HUE_SLIDER, 359, page, IDC_HUE_EDIT, &target, nullptr), c.changed)
            << c.value;
        EXPECT_EQ(target, c.stored);
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_HUE_SLIDER, TBM_GETPOS, 0, 0), c.stored);
        EXPECT_EQ(DlgItemText(page, IDC_HUE_EDIT), c.shown);
    }
}

// All rows work on one edited colour, so the parts add up, and the packed colour must match it
// after each step. Each real change tells the message window once, which makes three updates;
// setting opacity to the 0 it already has makes none.
TEST_F(SliderEditSyncTest, TypedColourPartsReachTheMessageWindowAtOnce)
{
    // What the message page does on EN_UPDATE: the edit's number, empty as 0.
    struct Case {
        WndColorPart part;
        int edit;
        const char* typed;
        const char* shown;
        int stored;
    };
    const Case cases[] = {
        {WndColorPart::Hue, IDC_HUE_EDIT, "400", "359", 359},
        {WndColorPart::Opacity, IDC_OPACITY_EDIT, "999", "255", 255},
        {WndColorPart::Opacity, IDC_OPACITY_EDIT, "", "", 0},
    };
    HsvColor edited{0, 255, 255, 128};
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::TypeDlgItemText(page, c.edit, c.typed));
        // GetDlgItemInt gives 0 for an empty edit, which is how the last row turns blank text into
        // opacity 0.
        const int value = static_cast<int>(GetDlgItemInt(page, c.edit, nullptr, FALSE));
        EXPECT_TRUE(SyncWndColorPart(c.part, page, &edited, value)) << c.typed;
        EXPECT_EQ(DlgItemText(page, c.edit), c.shown);
        EXPECT_EQ(c.part == WndColorPart::Hue ? g_WndColorHSV.hue : g_WndColorHSV.opacity, c.stored);
        EXPECT_EQ(g_WndColor, HsvToRgb(edited));
    }
    EXPECT_EQ(link.updates, 3);
    EXPECT_FALSE(SyncWndColorPart(WndColorPart::Opacity, page, &edited, 0)) << "unchanged";
    EXPECT_EQ(link.updates, 3);
}

// The stored number rises with the percentage: 100 is kept as 10000 and 0 as 0.
TEST_F(SliderEditSyncTest, SoundVolumeIsStoredAsAnAttenuation)
{
    EXPECT_TRUE(SyncSoundVolume(page, 100));
    EXPECT_EQ(g_SoundVolume, 10000);
    EXPECT_TRUE(SyncSoundVolume(page, 0));
    EXPECT_EQ(g_SoundVolume, 0);
    EXPECT_EQ(DlgItemText(page, IDC_SOUND_EDIT), "0");
}

// The help balloon: opened by the pointer resting on the control while
// balloons are on, closed when it leaves; none while "BalloonEnable" is 0.
struct BalloonHost : platform::ToolTipHost {
    void ToolTipChanged(HWND toolTip) override { shown = toolTip; }
    void ToolTipDestroyed(HWND toolTip) override
    {
        // Only the balloon being shown clears the record; the end of another one leaves it alone.
        if (shown == toolTip)
            shown = nullptr;
    }
    HWND shown = nullptr;
};

// The rows follow one pointer: no balloon while the setting is 0, one opened once it is 1, the
// same state on a further move inside, and none after the pointer leaves.
TEST_F(SliderEditSyncTest, HelpBalloonFollowsThePointerAndTheBalloonSetting)
{
    BalloonHost host;
    platform::ToolTipHost* previous = platform::SetToolTipHost(&host);
    HWND edit = GetDlgItem(page, IDC_HUE_EDIT);
    SetControlHelp(edit, "メッセージ背景色の色を調整します。");
    // A second help text for the same control does not replace the first, as the text check
    // further down shows.
    SetControlHelp(edit, "twice");
    const LPARAM inside = MAKELONG(3, 3);
    // The casts keep each half to 16 bits; read back as signed numbers they are -1, just outside
    // the control.
    const LPARAM outside = MAKELONG(static_cast<WORD>(-1), static_cast<WORD>(-1));
    struct Case {
        int balloonEnable;
        LPARAM at;
        bool shown;
    };
    const Case cases[] = {{0, inside, false}, {1, inside, true}, {1, inside, true}, {1, outside, false}};
    g_BalloonTime = 1500;
    for (const Case& c : cases) {
        g_BalloonEnable = c.balloonEnable;
        SendMessageA(edit, WM_MOUSEMOVE, 0, c.at);
        EXPECT_EQ(host.shown != nullptr, c.shown) << c.balloonEnable;
    }
    // The last row closed the balloon, so it is opened again for a look at its contents.
    SendMessageA(edit, WM_MOUSEMOVE, 0, inside);
    platform::ToolTipInfo info;
    ASSERT_TRUE(platform::GetToolTipInfo(host.shown, &info));
    EXPECT_EQ(info.text, "メッセージ背景色の色を調整します。");
    EXPECT_EQ(info.initialDelay, 1500);
    EXPECT_EQ(info.tool, edit);
    // The control still answers its own messages under the help.
    EXPECT_TRUE(platform::TypeDlgItemText(page, IDC_HUE_EDIT, "12"));
    EXPECT_EQ(DlgItemText(page, IDC_HUE_EDIT), "12");
    DestroyWindow(page);
    // TearDown destroys the page as well, so the handle is cleared here to keep it from using a
    // dead one.
    page = nullptr;
    EXPECT_EQ(host.shown, nullptr) << "the balloon goes with its control";
    // The host is a local object, so the previous one goes back before this one ends.
    platform::SetToolTipHost(previous);
}

} // namespace
