/*
 * Drives a dialog holding one or more of each common control and checks what the controls store,
 * what they answer and what they tell their parent. A fixture builds the dialog from a template
 * table before each test and destroys it afterwards. Tests change or query a control with window
 * messages, or act as the user through platform helpers such as ClickDlgButton. The dialog
 * procedure logs notifications in a shared list, which tests compare whole, so an extra or missing
 * notification fails as surely as a wrong one. The last tests watch the hosts that hear of tooltip
 * and control changes.
 */
#include "platform/win32/CommonControls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Menus.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

constexpr WORD kTemplateId = 930;
constexpr WORD kPageTemplateId = 931;
// Ids count up from 10 in this order, so kRadioA is 11 and kPlain is 20. They reach the dialog
// procedure in the low word of wParam, which is why the enum is WORD sized.
enum : WORD {
    kCheck = 10,
    kRadioA,
    kRadioB,
    kGroup,
    kCombo,
    kSlider,
    kTabs,
    kNumber,
    kPassword,
    kList,
    kPlain,
};

// The three edits differ in style because the typing test relies on it: kNumber takes digits only,
// kPassword takes symbols too, and kPlain has no style of its own.
const DialogControlTemplate kControls[] = {
    {"BUTTON", "check", kCheck, BS_AUTOCHECKBOX, 4, 4, 80, 10},
    {"BUTTON", "a", kRadioA, BS_AUTORADIOBUTTON, 4, 16, 40, 10},
    {"BUTTON", "b", kRadioB, BS_AUTORADIOBUTTON, 50, 16, 40, 10},
    {"BUTTON", "group", kGroup, BS_GROUPBOX, 0, 0, 100, 30},
    {"COMBOBOX", "", kCombo, CBS_DROPDOWNLIST, 4, 30, 80, 60},
    {TRACKBAR_CLASSA, "", kSlider, 0, 4, 44, 80, 12},
    {WC_TABCONTROLA, "", kTabs, 0, 100, 4, 120, 100},
    {"EDIT", "", kNumber, ES_NUMBER, 4, 60, 30, 12},
    {"EDIT", "", kPassword, ES_PASSWORD | ES_AUTOHSCROLL, 40, 60, 30, 12},
    {WC_LISTVIEWA, "", kList, LVS_REPORT, 4, 76, 90, 40},
    {"EDIT", "", kPlain, 0, 4, 120, 90, 12},
};
const DialogTemplate kTemplate = {"Controls", 9, "Sans", 240, 140, kControls, sizeof kControls / sizeof kControls[0]};

// Reuses kCheck from the main dialog on purpose, so the tab test can show that an id is looked up
// within one dialog only.
const DialogControlTemplate kPageControls[] = {{"BUTTON", "in page", kCheck, BS_AUTOCHECKBOX, 2, 2, 60, 10}};
const DialogTemplate kPageTemplate = {"", 9, "Sans", 110, 80, kPageControls, 1, WS_CHILD};

// What the dialog procedure heard: message, the low and high words of
// wParam, the notification code of WM_NOTIFY.
struct Heard {
    // For WM_COMMAND, low is the control's id and high its notification code. For WM_HSCROLL, low
    // is the scroll code and high the thumb position. WM_NOTIFY fills low with the id and uses
    // code, leaving high 0.
    UINT message;
    WORD low;
    WORD high;
    UINT code;
    bool operator==(const Heard&) const = default;
};
// Global because a dialog procedure is a plain function with no fixture to write to. The main
// dialog and the tab page both append here, in the order the messages arrive.
std::vector<Heard> g_heard;

// Copies the code out of NMHDR at once, since that structure belongs to the sender and need not
// outlive the call. Returning FALSE for the logged messages leaves them to the dialog's default
// handling.
INT_PTR RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_HSCROLL)
        g_heard.push_back({message, LOWORD(wParam), HIWORD(wParam), 0});
    if (message == WM_NOTIFY)
        g_heard.push_back({message, LOWORD(wParam), 0, reinterpret_cast<const NMHDR*>(lParam)->code});
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class CommonControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both templates must be registered before a dialog is created, as CreateDialogParamA
        // finds them by id.
        RegisterDialogResource(kTemplateId, &kTemplate);
        RegisterDialogResource(kPageTemplateId, &kPageTemplate);
        g_heard.clear();
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplateId), nullptr, RecordingProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override { DestroyWindow(dialog); }

    LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
    }

    // Stays null when creation fails; GoogleTest then skips the test body but still runs TearDown.
    HWND dialog = nullptr;
};

TEST_F(CommonControlsTest, ClicksToggleCheckBoxesAndMoveTheRadioChoice)
{
    struct Case {
        int click;
        UINT check, radioA, radioB;
    };
    // The rows run on one dialog and build on each other: the first click checks the box, the
    // second clears it, then the choice moves from a to b. Clicking b again leaves it chosen,
    // unlike a check box.
    const Case cases[] = {
        {kCheck, 1, 0, 0}, {kCheck, 0, 0, 0}, {kRadioA, 0, 1, 0}, {kRadioB, 0, 0, 1}, {kRadioB, 0, 0, 1},
    };
    for (const Case& c : cases) {
        g_heard.clear();
        ASSERT_TRUE(platform::ClickDlgButton(dialog, c.click));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), c.check) << c.click;
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), c.radioA) << c.click;
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), c.radioB) << c.click;
        // Exactly one BN_CLICKED is expected, from the clicked button. The radio button that loses
        // its mark reports nothing, and a click that changes nothing still reports.
        EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_COMMAND, static_cast<WORD>(c.click), BN_CLICKED, 0}}));
    }
    // A disabled button cannot be clicked.
    EnableWindow(GetDlgItem(dialog, kCheck), FALSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kCheck)));
    EXPECT_FALSE(platform::ClickDlgButton(dialog, kCheck));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), 0u);
}

TEST_F(CommonControlsTest, ComboBoxKeepsLinesDataAndSelection)
{
    EXPECT_EQ(Send(kCombo, CB_GETCURSEL), CB_ERR);
    for (const char* line : {"なし", "線形", "異方性(x2)"})
        Send(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(Send(kCombo, CB_GETCOUNT), 3);
    EXPECT_EQ(Send(kCombo, CB_SETITEMDATA, 2, 5), 0);
    EXPECT_EQ(Send(kCombo, CB_GETITEMDATA, 2), 5);
    EXPECT_EQ(Send(kCombo, CB_GETITEMDATA, 3), CB_ERR);
    char text[32] = "";
    // The answer is the text's length in bytes without the terminator, hence strlen and not a
    // count of characters.
    EXPECT_EQ(Send(kCombo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), static_cast<LRESULT>(strlen("線形")));
    EXPECT_STREQ(text, "線形");
    EXPECT_EQ(Send(kCombo, CB_SETCURSEL, 7), CB_ERR) << "no such line: nothing selected";
    EXPECT_EQ(Send(kCombo, CB_GETCURSEL), CB_ERR);

    EXPECT_TRUE(platform::SelectDlgComboItem(dialog, kCombo, 2));
    EXPECT_EQ(Send(kCombo, CB_GETCURSEL), 2);
    // The list was not cleared since SetUp, so this also shows that adding lines and the failed
    // CB_SETCURSEL sent no notification. Only the user's choice does.
    EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_COMMAND, kCombo, CBN_SELCHANGE, 0}}));
    EXPECT_FALSE(platform::SelectDlgComboItem(dialog, kCombo, 3));
    EXPECT_FALSE(platform::SelectDlgComboItem(dialog, kSlider, 0)) << "not a combo box";

    Send(kCombo, CB_RESETCONTENT);
    EXPECT_EQ(Send(kCombo, CB_GETCOUNT), 0);
    EXPECT_EQ(Send(kCombo, CB_GETCURSEL), CB_ERR);
}

TEST_F(CommonControlsTest, TrackBarClampsItsPositionAndReportsDrags)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int position, minimum, maximum;
    };
    // Each row starts from the state the last one left. Position 400 is cut to 359 and -5 raised
    // to 0; raising the minimum to 1 then pushes the position from 0 to 1, and lowering the
    // maximum to 2 pulls it from 3 to 2.
    const Case cases[] = {
        {TBM_SETRANGE, TRUE, MAKELONG(0, 359), 0, 0, 359},
        {TBM_SETPOS, TRUE, 400, 359, 0, 359},
        {TBM_SETPOS, TRUE, -5, 0, 0, 359},
        {TBM_SETRANGEMIN, TRUE, 1, 1, 1, 359},
        {TBM_SETPOS, TRUE, 3, 3, 1, 359},
        {TBM_SETRANGEMAX, TRUE, 2, 2, 1, 2},
    };
    for (const Case& c : cases) {
        Send(kSlider, c.message, c.wParam, c.lParam);
        EXPECT_EQ(Send(kSlider, TBM_GETPOS), c.position) << c.message;
        EXPECT_EQ(Send(kSlider, TBM_GETRANGEMIN), c.minimum) << c.message;
        EXPECT_EQ(Send(kSlider, TBM_GETRANGEMAX), c.maximum) << c.message;
    }
    Send(kSlider, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    EXPECT_TRUE(platform::DragDlgTrackBar(dialog, kSlider, 40, TB_THUMBTRACK));
    EXPECT_TRUE(platform::DragDlgTrackBar(dialog, kSlider, 140, TB_THUMBPOSITION));
    // The drag to 140 arrives as 100, so the position is clamped before the parent hears of it.
    // The TBM_ messages above left no entry.
    EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_HSCROLL, TB_THUMBTRACK, 40, 0}, {WM_HSCROLL, TB_THUMBPOSITION, 100, 0}}));
}

TEST_F(CommonControlsTest, TabControlInsertsSelectsAndNotifiesItsParent)
{
    for (const char* label : {"お知らせ", "環境設定"}) {
        TCITEMA tab{TCIF_TEXT, 0, 0, const_cast<char*>(label), 0, -1, 0};
        // Index 9 lies past the end, so each tab is appended: the first lands at 0, the second at
        // 1. The first one inserted also becomes the selected tab.
        Send(kTabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&tab));
    }
    EXPECT_EQ(Send(kTabs, TCM_GETITEMCOUNT), 2);
    EXPECT_EQ(Send(kTabs, TCM_GETCURSEL), 0);
    char text[16] = "";
    TCITEMA read{TCIF_TEXT, 0, 0, text, sizeof text, 0, 0};
    EXPECT_TRUE(Send(kTabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&read)));
    EXPECT_STREQ(text, "環境設定");
    EXPECT_EQ(Send(kTabs, TCM_SETCURSEL, 2), -1);

    EXPECT_TRUE(platform::SelectDlgTab(dialog, kTabs, 1));
    EXPECT_EQ(Send(kTabs, TCM_GETCURSEL), 1);
    // One entry only: inserting tabs and the refused TCM_SETCURSEL notify nobody.
    EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_NOTIFY, kTabs, 0, TCN_SELCHANGE}}));
    EXPECT_FALSE(platform::SelectDlgTab(dialog, kTabs, 2));

    // A page made in the tab control lies inside its border, below the tabs.
    RECT area{0, 0, 120, 100};
    // FALSE asks for the page area inside a given control rectangle. It loses 2 at the left, right
    // and bottom and 14 at the top, so 120 by 100 becomes 116 by 84.
    Send(kTabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.left, 2);
    EXPECT_EQ(area.top, 14);
    EXPECT_EQ(area.right, 118);
    EXPECT_EQ(area.bottom, 98);
    // The tab control, not the dialog, is the page's parent.
    HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPageTemplateId), GetDlgItem(dialog, kTabs),
                                   RecordingProc, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(platform::ClickDlgButton(page, kCheck));
    EXPECT_EQ(IsDlgButtonChecked(page, kCheck), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), 0u) << "same id, other dialog";
    DestroyWindow(page);
}

TEST_F(CommonControlsTest, TypingKeepsToTheEditsLimitAndKind)
{
    struct Case {
        int id;
        int limit;
        const char* typed;
        bool taken;
        const char* kept;
    };
    // Typing replaces the whole text, and rows for the same edit follow on: "4000" is cut to "400"
    // yet counts as taken, while "12a" is refused whole and leaves that "400". The literals are
    // split after \xa0 because a following a or b would be read as part of the hex escape.
    const Case cases[] = {
        {kNumber, 3, "359", true, "359"},
        {kNumber, 3, "4000", true, "400"},
        {kNumber, 3, "12a", false, "400"},
        {kNumber, 3, "", true, ""},
        {kPassword, 80, "p&ss=+%", true, "p&ss=+%"},
        // The limit counts characters, a double-byte one as one, and never
        // cuts one in half.
        {kPlain, 2, "a\x82\xa0" "b", true, "a\x82\xa0"},
        {kPlain, 1, "a\x82\xa0", true, "a"},
        {kPlain, 1, "\x82\xa0" "a", true, "\x82\xa0"},
    };
    for (const Case& c : cases) {
        g_heard.clear();
        Send(c.id, EM_LIMITTEXT, static_cast<WPARAM>(c.limit));
        EXPECT_EQ(Send(c.id, EM_GETLIMITTEXT), c.limit);
        EXPECT_EQ(platform::TypeDlgItemText(dialog, c.id, c.typed), c.taken) << c.typed;
        EXPECT_EQ(DlgItemText(dialog, c.id), c.kept) << c.typed;
        // Accepted typing sends EN_UPDATE before EN_CHANGE, even when it is cut short or empties
        // the edit. Refused typing sends neither.
        if (c.taken)
            EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_COMMAND, static_cast<WORD>(c.id), EN_UPDATE, 0},
                                                   {WM_COMMAND, static_cast<WORD>(c.id), EN_CHANGE, 0}}));
        else
            EXPECT_TRUE(g_heard.empty());
    }
    g_heard.clear();
    EXPECT_TRUE(platform::LeaveDlgItem(dialog, kPassword));
    EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_COMMAND, kPassword, EN_KILLFOCUS, 0}}));

    Send(kPlain, EM_SETSEL, 1, 3);
    DWORD start = 0, end = 0;
    Send(kPlain, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
}

TEST_F(CommonControlsTest, DialogItemNumbers)
{
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    const Case cases[] = {
        {"85", FALSE, 85, TRUE}, {"", FALSE, 0, FALSE}, {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"-5", FALSE, 0, FALSE}, {"1x", FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(dialog, kPlain, c.text);
        // Starts at 2, neither TRUE nor FALSE, so the check below fails if GetDlgItemInt never
        // writes it. The flag matters because a refused text and a real zero both return 0.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, kPlain, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    SetDlgItemInt(dialog, kPlain, 359, FALSE);
    EXPECT_EQ(DlgItemText(dialog, kPlain), "359");
}

TEST_F(CommonControlsTest, ListViewHoldsRowsOfColumnTexts)
{
    char name[] = "名前";
    char size[] = "サイズ";
    for (char* title : {name, size}) {
        LVCOLUMNA column{LVCF_TEXT, 0, 60, title, 0, 0};
        // As with the tabs, an index past the end appends, so the titles become columns 0 and 1.
        Send(kList, LVM_INSERTCOLUMNA, 9, reinterpret_cast<LPARAM>(&column));
    }
    char first[] = "a.pak";
    LVITEMA item{LVIF_TEXT, 0, 0, 0, 0, first, 0, 0, 0};
    EXPECT_EQ(Send(kList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // Inserting the row filled column 0 only. Further cells are set one by one, with the row in
    // wParam and the column in the item's iSubItem, here 1.
    char bytes[] = "12 KB";
    LVITEMA cell{LVIF_TEXT, 0, 1, 0, 0, bytes, 0, 0, 0};
    EXPECT_TRUE(Send(kList, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&cell)));
    EXPECT_FALSE(Send(kList, LVM_SETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&cell))) << "no row 1";
    EXPECT_EQ(Send(kList, LVM_GETITEMCOUNT), 1);
    HWND list = GetDlgItem(dialog, kList);
    EXPECT_EQ(platform::ListViewText(list, 0, 0), "a.pak");
    EXPECT_EQ(platform::ListViewText(list, 0, 1), "12 KB");
    // Column 2 does not exist, and reading it gives an empty text.
    EXPECT_EQ(platform::ListViewText(list, 0, 2), "");
    Send(kList, LVM_DELETEALLITEMS);
    EXPECT_EQ(Send(kList, LVM_GETITEMCOUNT), 0);
}

// Logs window handles only. They serve for comparison, so they remain usable after the tooltip
// itself is gone.
class RecordingToolTipHost final : public platform::ToolTipHost {
public:
    void ToolTipChanged(HWND toolTip) override { changed.push_back(toolTip); }
    void ToolTipDestroyed(HWND toolTip) override { destroyed.push_back(toolTip); }
    std::vector<HWND> changed, destroyed;
};

TEST_F(CommonControlsTest, ToolTipKeepsItsToolTextAndDelayAndTellsTheHost)
{
    RecordingToolTipHost host;
    platform::ToolTipHost* previous = platform::SetToolTipHost(&host);
    HWND tool = GetDlgItem(dialog, kCheck);
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_BALLOON, 0, 0, 0, 0, tool, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    char text[] = "ヘルプ";
    TOOLINFOA info{sizeof(TOOLINFOA), TTF_SUBCLASS, tool, 0, {}, nullptr, text, 0};
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 800);
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1500);
    platform::ToolTipInfo shown;
    ASSERT_TRUE(platform::GetToolTipInfo(tip, &shown));
    EXPECT_EQ(shown.tool, tool);
    EXPECT_EQ(shown.text, "ヘルプ");
    EXPECT_EQ(shown.initialDelay, 1500);
    EXPECT_EQ(shown.maxWidth, 800);
    // One call each for the added tool, the maximum width and the delay. Creating the tooltip is
    // not reported as a change.
    EXPECT_EQ(host.changed.size(), 3u);
    DestroyWindow(tip);
    EXPECT_EQ(host.destroyed, std::vector<HWND>{tip});
    EXPECT_FALSE(platform::GetToolTipInfo(tip, &shown));
    // The recording host is a local variable, so the earlier host is put back before it goes out
    // of scope.
    platform::SetToolTipHost(previous);
}

TEST_F(CommonControlsTest, HostHearsOfStateChangesButNotOfQuestions)
{
    ScriptedDialogHost host([](HWND) {});
    HWND combo = GetDlgItem(dialog, kCombo);
    Send(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    Send(kCombo, CB_GETCOUNT);
    Send(kCombo, CB_SETCURSEL, 0);
    Send(kCombo, CB_GETCURSEL);
    // Two entries for four messages: CB_ADDSTRING and CB_SETCURSEL change the combo box, while
    // CB_GETCOUNT and CB_GETCURSEL only ask.
    EXPECT_EQ(host.changedControls, (std::vector<HWND>{combo, combo}));
}

} // namespace
