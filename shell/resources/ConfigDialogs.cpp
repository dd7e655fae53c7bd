/*
 * Lays out the settings dialog, its tab pages and the speaker volume pop-up as constant tables and
 * registers them by resource id. A control row names the window class, the text, the control id
 * and the style, followed by position and size; a template joins such a table with its own size
 * and font. The pages are separate child dialogs, so their coordinates count from the page's
 * corner and not from the container's. Nothing here sets slider ranges, values or list entries,
 * which is left to the code that runs the dialogs.
 */
#include "shell/resources/ConfigDialogs.h"

#include "platform/win32/CommonControls.h"
#include "shell/resources/DialogFont.h"
#include "shell/resources/LauncherDialogs.h"
#include "shell/settings/SliderEditSync.h"

namespace {

// An automatic check box flips its own mark when clicked, so a handler reads the new state and
// need not set it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// A drop-down list takes no typed text, so its value is one of the entries put into it.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// ES_NUMBER stops other characters from being typed but not from being pasted, and it knows no
// range; whoever reads the field still has to check the value.
constexpr DWORD kNumber = ES_NUMBER | WS_BORDER | WS_TABSTOP;
// Output fields: the text can be selected and copied but not edited, and Tab passes them by.
constexpr DWORD kField = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
constexpr DWORD kGroup = BS_GROUPBOX;
// The id of controls that no code addresses, -1 as a 16-bit number. Many rows of one page share
// it, so a control that must be looked up needs an id of its own.
constexpr WORD kLabel = 0xFFFF;

// Expands to two initialisers, the table and its row count, so the argument must be a real array
// and not a pointer. For kContainerControls, with its two rows, the count is 2.
#define CONTROLS(table) table, sizeof table / sizeof table[0]

// The margin is 7 on the right and at the bottom: both controls end at x 303 of 310, and the
// button ends at y 254 of 261. Button 1 is IDOK, the command Windows sends for Enter.
const DialogControlTemplate kContainerControls[] = {
    {WC_TABCONTROLA, "", IDC_TABS, WS_TABSTOP, 7, 7, 296, 228},
    {"BUTTON", "閉じる", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 253, 240, 50, 14},
};
const DialogTemplate kContainer = {"環境設定", 9, kDialogFont, 310, 261, CONTROLS(kContainerControls)};

// The three volume rows are 24 apart, with labels at y 21, 45 and 69; in each, the slider sits 4
// and the edit 2 higher than its label. The voice power box starts disabled and takes no click
// until code enables it. The reset button has the same place on the sound, message, first voice
// and other pages, its right edge at 158 + 128 = 286 in line with the group boxes.
const DialogControlTemplate kSoundControls[] = {
    {"BUTTON", "ボリューム", kLabel, kGroup, 6, 4, 280, 96},
    {"STATIC", "音楽", kLabel, 0, 14, 21, 36, 8},
    {"STATIC", "Min", kLabel, 0, 52, 21, 16, 8},
    {TRACKBAR_CLASSA, "", IDC_MUSIC_SLIDER, WS_TABSTOP, 68, 17, 150, 16},
    {"STATIC", "Max", kLabel, 0, 220, 21, 18, 8},
    {"EDIT", "", IDC_MUSIC_EDIT, kNumber, 240, 19, 26, 12},
    {"STATIC", "％", kLabel, 0, 268, 21, 12, 8},
    {"STATIC", "効果音", kLabel, 0, 14, 45, 36, 8},
    {"STATIC", "Min", kLabel, 0, 52, 45, 16, 8},
    {TRACKBAR_CLASSA, "", IDC_SOUND_SLIDER, WS_TABSTOP, 68, 41, 150, 16},
    {"STATIC", "Max", kLabel, 0, 220, 45, 18, 8},
    {"EDIT", "", IDC_SOUND_EDIT, kNumber, 240, 43, 26, 12},
    {"STATIC", "％", kLabel, 0, 268, 45, 12, 8},
    {"STATIC", "音声", kLabel, 0, 14, 69, 36, 8},
    {"STATIC", "Min", kLabel, 0, 52, 69, 16, 8},
    {TRACKBAR_CLASSA, "", IDC_VOICE_SLIDER, WS_TABSTOP, 68, 65, 150, 16},
    {"STATIC", "Max", kLabel, 0, 220, 69, 18, 8},
    {"EDIT", "", IDC_VOICE_EDIT, kNumber, 240, 67, 26, 12},
    {"STATIC", "％", kLabel, 0, 268, 69, 12, 8},
    {"BUTTON", "音声を大きくする", IDC_VOICE_POWER, kCheck | WS_DISABLED, 14, 86, 100, 10, true},
    {"BUTTON", "このページを初期設定に戻す", IDC_SOUND_RESET, WS_TABSTOP, 158, 188, 128, 16},
};

// The colour rows are 16 apart. The ruby box at y 146 lies outside the skip group, which ends at
// 92 + 46 = 138, although it lines up with the boxes inside.
const DialogControlTemplate kMessageControls[] = {
    {"BUTTON", "メッセージ背景の色", kLabel, kGroup, 6, 4, 280, 84},
    {"STATIC", "色", kLabel, 0, 14, 19, 34, 8},
    {TRACKBAR_CLASSA, "", IDC_HUE_SLIDER, WS_TABSTOP, 50, 15, 190, 16},
    {"EDIT", "", IDC_HUE_EDIT, kNumber, 246, 17, 30, 12},
    {"STATIC", "彩度", kLabel, 0, 14, 35, 34, 8},
    {TRACKBAR_CLASSA, "", IDC_SATURATION_SLIDER, WS_TABSTOP, 50, 31, 190, 16},
    {"EDIT", "", IDC_SATURATION_EDIT, kNumber, 246, 33, 30, 12},
    {"STATIC", "明度", kLabel, 0, 14, 51, 34, 8},
    {TRACKBAR_CLASSA, "", IDC_VALUE_SLIDER, WS_TABSTOP, 50, 47, 190, 16},
    {"EDIT", "", IDC_VALUE_EDIT, kNumber, 246, 49, 30, 12},
    {"STATIC", "透明度", kLabel, 0, 14, 67, 34, 8},
    {TRACKBAR_CLASSA, "", IDC_OPACITY_SLIDER, WS_TABSTOP, 50, 63, 190, 16},
    {"EDIT", "", IDC_OPACITY_EDIT, kNumber, 246, 65, 30, 12},
    {"BUTTON", "スキップ", kLabel, kGroup, 6, 92, 138, 46},
    {"BUTTON", "未読メッセージもスキップする", IDC_SKIP_UNSEEN, kCheck, 12, 105, 130, 10},
    {"BUTTON", "スキップをできるだけ解除しない", IDC_SKIP_LOW_CANCEL, kCheck, 12, 120, 130, 10},
    {"BUTTON", "自動送り", kLabel, kGroup, 148, 92, 138, 62},
    {"STATIC", "速さ", IDC_AUTO_SPEED_LABEL, 0, 154, 105, 126, 8},
    {TRACKBAR_CLASSA, "", IDC_AUTO_SPEED, WS_TABSTOP, 154, 115, 128, 16},
    {"BUTTON", "台詞以外スキップ", IDC_AUTO_NO_VOICE_SKIP, kCheck, 154, 137, 126, 10},
    {"BUTTON", "ルビを表示する", IDC_USE_RUBY, kCheck, 12, 146, 130, 10},
    {"BUTTON", "このページを初期設定に戻す", IDC_MESSAGE_RESET, WS_TABSTOP, 158, 188, 128, 16},
};

// A speaker row: its check box (voice on) and its button (name and volume).
#define SPEAKER_ROW(name, buttonId, checkId, x, y)                                                                     \
    {"BUTTON", "", checkId, kCheck, x, y + 2, 10, 10}, {"BUTTON", name, buttonId, WS_TABSTOP, x + 14, y, 116, 14}

// A speaker row puts its check box at the column's x and its button 14 further right, 116 wide.
// The female buttons thus end at 12 + 14 + 116 = 142, which leaves 8 before the male column.
constexpr short kFemaleColumn = 12;
constexpr short kMaleColumn = 150;
constexpr short kRowTop = 20;
// Row 0 is at y 20 and row 8 at 20 + 8 * 16 = 148, its button ending at 162. A row 9 would start
// at 164 and end at 178, running into the page's box at y 170. The check box is 10 high beside a
// button of 14, hence the 2 added to its y.
constexpr short kRowPitch = 16;
#define ROW_Y(row) static_cast<short>(kRowTop + (row) * kRowPitch)

// The rows bear the names of the game's own speakers: ミナ speaks the "Ka"
// voices and テツ the "Ts" ones.
const DialogControlTemplate kVoiceControls[] = {
    {"BUTTON", "女性", IDC_VOICE_FEMALE, kCheck, kFemaleColumn, 6, 130, 10},
    SPEAKER_ROW("ミナ", 1407, 1405, kFemaleColumn, ROW_Y(0)),
    SPEAKER_ROW("ツバキ", 1222, 1406, kFemaleColumn, ROW_Y(1)),
    SPEAKER_ROW("リコ", 1223, 1408, kFemaleColumn, ROW_Y(2)),
    SPEAKER_ROW("マユ", 1229, 1418, kFemaleColumn, ROW_Y(3)),
    SPEAKER_ROW("ユズ", 1355, 1414, kFemaleColumn, ROW_Y(4)),
    SPEAKER_ROW("ハナ", 1226, 1415, kFemaleColumn, ROW_Y(5)),
    SPEAKER_ROW("キリ", 1227, 1416, kFemaleColumn, ROW_Y(6)),
    SPEAKER_ROW("サキコ", 1228, 1417, kFemaleColumn, ROW_Y(7)),
    SPEAKER_ROW("その他の女性", 1234, 1412, kFemaleColumn, ROW_Y(8)),
    {"BUTTON", "男性", IDC_VOICE_MALE, kCheck, kMaleColumn, 6, 130, 10},
    SPEAKER_ROW("ミシャグジ", 1230, 1409, kMaleColumn, ROW_Y(0)),
    SPEAKER_ROW("ドラゴン", 1231, 1410, kMaleColumn, ROW_Y(1)),
    SPEAKER_ROW("その他の男性", 1225, 1404, kMaleColumn, ROW_Y(2)),
    {"BUTTON", "ページ切り替え時、常に音声をストップする", IDC_VOICE_SKIP, kCheck, 12, 170, 200, 10},
    {"BUTTON", "このページを初期設定に戻す", IDC_VOICE_RESET, WS_TABSTOP, 158, 188, 128, 16},
};

// Repeats the ids of the female and male boxes from the first voice page. That works because a
// control is looked up within its own page's window; code handling both pages must therefore use
// the right window and not the id alone. There is no reset button here.
const DialogControlTemplate kVoice2Controls[] = {
    {"BUTTON", "女性", IDC_VOICE_FEMALE, kCheck, kFemaleColumn, 6, 130, 10},
    SPEAKER_ROW("トモコ", 1233, 1420, kFemaleColumn, ROW_Y(0)),
    SPEAKER_ROW("マムシ", 1232, 1419, kFemaleColumn, ROW_Y(1)),
    SPEAKER_ROW("チアキ", 1424, 1427, kFemaleColumn, ROW_Y(2)),
    {"BUTTON", "男性", IDC_VOICE_MALE, kCheck, kMaleColumn, 6, 130, 10},
    SPEAKER_ROW("テツ", 1422, 1425, kMaleColumn, ROW_Y(0)),
    SPEAKER_ROW("テツ２", 1423, 1426, kMaleColumn, ROW_Y(1)),
};

#undef ROW_Y
#undef SPEAKER_ROW

// Button 1 is the default, so Enter in the edit field has the same effect as a click on OK.
const DialogControlTemplate kSpeakerVolumeControls[] = {
    {TRACKBAR_CLASSA, "", IDC_VOICE_SLIDER, WS_TABSTOP, 4, 4, 100, 16},
    {"EDIT", "", IDC_VOICE_EDIT, kNumber, 106, 6, 22, 12},
    {"STATIC", "%", kLabel, 0, 130, 8, 10, 8},
    {"BUTTON", "OK", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 48, 24, 50, 14},
};
// The caption is the speaker's name, set when the pop-up opens.
const DialogTemplate kSpeakerVolume = {"", 9, kDialogFont, 144, 42, CONTROLS(kSpeakerVolumeControls)};

// The 60 and 80 in the combo box rows are heights with the list dropped down. Closed, a box takes
// about one line, so the one at y 25 does not collide with the label at y 40. The two speed and
// time labels start blank but have ids of their own, so that code can write the current setting
// into them.
const DialogControlTemplate kOtherControls[] = {
    {"BUTTON", "カーソル自動移動", IDC_CURSOR_AUTO_MOVE, kCheck, 12, 6, 120, 10},
    {"STATIC", "", IDC_CURSOR_SPEED_LABEL, 0, 20, 22, 60, 8},
    {TRACKBAR_CLASSA, "", IDC_CURSOR_SPEED, WS_TABSTOP, 80, 18, 104, 16},
    {"BUTTON", "解説ウィンドウ", IDC_BALLOON_ENABLE, kCheck, 12, 38, 120, 10},
    {"STATIC", "", IDC_BALLOON_TIME_LABEL, 0, 20, 54, 60, 8},
    {TRACKBAR_CLASSA, "", IDC_BALLOON_TIME, WS_TABSTOP, 80, 50, 104, 16},
    {"BUTTON", "偽装", kLabel, kGroup, 190, 4, 96, 86},
    {"STATIC", "ウィンドウ", kLabel, 0, 196, 16, 86, 8},
    {"COMBOBOX", "", IDC_WINDOW_DISGUISE, kList, 196, 25, 84, 60},
    {"STATIC", "フルスクリーン", kLabel, 0, 196, 40, 86, 8},
    {"COMBOBOX", "", IDC_FULLSCREEN_DISGUISE, kList, 196, 49, 84, 60},
    {"STATIC", "ゲーム中にF1を押すと偽装します。", kLabel, 0, 196, 66, 86, 20},
    {"BUTTON", "その他", kLabel, kGroup, 6, 72, 180, 52},
    {"BUTTON", "エフェクトを有効にする", IDC_ADV_EFFECT, kCheck, 12, 84, 170, 10},
    {"BUTTON", "ﾊﾞﾄﾙ中のCtrlｽｷｯﾌﾟを常時有効にする", IDC_BATTLE_SKIP, kCheck, 12, 97, 170, 10},
    {"BUTTON", "ユニット情報の表示を常時有効にする", IDC_BATTLE_TEXT, kCheck, 12, 110, 170, 10},
    {"BUTTON", "3D処理", kLabel, kGroup, 190, 94, 96, 60},
    {"STATIC", "フィルタ(min)", kLabel, 0, 196, 105, 86, 8},
    {"COMBOBOX", "", IDC_FILTER_MIN, kList, 196, 114, 84, 80},
    {"STATIC", "フィルタ(max)", kLabel, 0, 196, 128, 86, 8},
    {"COMBOBOX", "", IDC_FILTER_MAG, kList, 196, 137, 84, 80},
    {"BUTTON", "ネットワーク", kLabel, kGroup, 6, 128, 180, 46},
    {"BUTTON", "救助活動を行う", IDC_ENABLE_RESCUE, kCheck, 12, 140, 120, 10},
    {"STATIC", "敗北時の救助要請", IDC_RESERVE_RESCUE_LABEL, 0, 12, 157, 70, 8, true},
    {"COMBOBOX", "", IDC_RESERVE_RESCUE, kList, 84, 155, 80, 60, true},
    {"BUTTON", "このページを初期設定に戻す", IDC_OTHER_RESET, WS_TABSTOP, 158, 188, 128, 16},
};

// The log field spans y 2 to 178 and covers the whole area of the group boxes, the last of which
// ends at 160, so one of the two views has to be hidden while the other is in use. The details box
// and the copy button lie below both. Several ids here also occur on the voice pages, 1225 to 1234
// among them, and mean something only together with this page's window.
const DialogControlTemplate kSystemControls[] = {
    {"BUTTON", "CPU", kLabel, kGroup, 6, 2, 280, 30},
    {"EDIT", "", IDC_CPU_NAME, kField, 12, 14, 178, 12},
    {"STATIC", "周波数", kLabel, 0, 194, 16, 30, 8},
    {"EDIT", "", IDC_CPU_CLOCK, kField, 226, 14, 54, 12},
    {"BUTTON", "OS", kLabel, kGroup, 6, 34, 138, 30},
    {"EDIT", "", IDC_OS_NAME, kField, 12, 46, 126, 12},
    {"BUTTON", "メモリ", kLabel, kGroup, 148, 34, 138, 30},
    {"EDIT", "", IDC_MEMORY, kField, 154, 46, 126, 12},
    {"BUTTON", "ハードディスク", kLabel, kGroup, 6, 66, 280, 30},
    {"STATIC", "ドライブ", kLabel, 0, 12, 80, 32, 8},
    {"EDIT", "", IDC_DRIVE_LETTER, kField, 46, 78, 16, 12},
    {"STATIC", "容量", kLabel, 0, 68, 80, 20, 8},
    {"EDIT", "", IDC_DRIVE_SIZE, kField, 90, 78, 70, 12},
    {"STATIC", "／　　空き", kLabel, 0, 164, 80, 40, 8},
    {"EDIT", "", IDC_DRIVE_FREE, kField, 206, 78, 74, 12},
    {"BUTTON", "ビデオカード", kLabel, kGroup, 6, 98, 280, 30},
    {"EDIT", "", IDC_VIDEO_CARD, kField, 12, 110, 170, 12},
    {"STATIC", "バージョン", kLabel, 0, 186, 112, 38, 8},
    {"EDIT", "", IDC_VIDEO_VERSION, kField, 226, 110, 54, 12},
    {"BUTTON", "サウンドカード", kLabel, kGroup, 6, 130, 280, 30},
    {"EDIT", "", IDC_SOUND_CARD, kField, 12, 142, 170, 12},
    {"STATIC", "バージョン", kLabel, 0, 186, 144, 38, 8},
    {"EDIT", "", IDC_SOUND_VERSION, kField, 226, 142, 54, 12},
    {"EDIT", "", IDC_SYSTEM_LOG, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, 6, 2, 280, 176,
     true},
    {"BUTTON", "詳細表示", IDC_SYSTEM_DETAILS, kCheck, 8, 191, 60, 10},
    {"BUTTON", "コピー(&C)", IDC_SYSTEM_COPY, WS_TABSTOP, 226, 188, 60, 16},
};

// Leaves 4 of the tab control's width of 296 and 18 of its height of 228 for its border and tabs.
// The lowest controls of the pages end at y 204, within the 210.
constexpr short kPageWidth = 292;
constexpr short kPageHeight = 210;

// WS_CHILD makes a page a window inside its parent instead of a pop-up, so the captions stay
// empty.
const DialogTemplate kPages[] = {
    {"", 9, kDialogFont, kPageWidth, kPageHeight, CONTROLS(kSoundControls), WS_CHILD},
    {"", 9, kDialogFont, kPageWidth, kPageHeight, CONTROLS(kMessageControls), WS_CHILD},
    {"", 9, kDialogFont, kPageWidth, kPageHeight, CONTROLS(kVoiceControls), WS_CHILD},
    {"", 9, kDialogFont, kPageWidth, kPageHeight, CONTROLS(kVoice2Controls), WS_CHILD},
    {"", 9, kDialogFont, kPageWidth, kPageHeight, CONTROLS(kOtherControls), WS_CHILD},
    {"", 9, kDialogFont, kPageWidth, kPageHeight, CONTROLS(kSystemControls), WS_CHILD},
};
// Runs parallel to kPages: the id at an index belongs to the template at the same index. A new
// page needs an entry in both at the same place; an id too many would make the loop in
// RegisterConfigDialogs read past the end of kPages.
const WORD kPageIds[] = {IDD_CONFIG_SOUND, IDD_CONFIG_MESSAGE, IDD_CONFIG_VOICE,
                         IDD_CONFIG_VOICE2, IDD_CONFIG_OTHER, IDD_CONFIG_SYSTEM};

#undef CONTROLS

} // namespace

void RegisterConfigDialogs()
{
    // The templates are constants that last as long as the program, so the pointers passed here do
    // not go stale.
    RegisterDialogResource(IDD_CONFIG, &kContainer);
    for (size_t i = 0; i < sizeof kPageIds / sizeof kPageIds[0]; ++i)
        RegisterDialogResource(kPageIds[i], &kPages[i]);
    RegisterDialogResource(IDD_SPEAKER_VOLUME, &kSpeakerVolume);
}
