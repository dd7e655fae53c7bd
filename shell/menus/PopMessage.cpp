/*
 * Shows a message with optional buttons in a toolkit window and broadcasts the answer to the other
 * menus. Keys read in Update and toolkit events arriving in Callback lead to Decide or Cancel, and
 * from there to Finish, which stores the result and closes the menu; the destructor then
 * broadcasts it. While menus are locked or a movie plays, a Windows box asks inside the
 * constructor instead, and a message posted to the main window comes back through HookMessage to
 * close the object.
 */
#include "shell/menus/PopMessage.h"

#include <string>

#include "engine/gui/GuiWindow.h"
#include "engine/input/DIApplication.h"
#include "engine/sound/DSMovie9.h"
#include "platform/dinput/DInput.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SkipAuto.h"
#include "shell/MainWindow.h"
#include "core/MenuSound.h"
#include "shell/menus/MenuDimming.h"
#include "shell/menus/SystemMenu.h"

namespace {

constexpr UINT kCloseBoxMessage = 0x451;
constexpr uint32_t kTextColor = 0xFF7FF4FF;

struct Button {
    const char* text;
    int value;
};

struct ButtonSet {
    Button buttons[3];
    int count;
    bool hasCancel;
    bool cancelMeansNo;
};

const ButtonSet& ButtonsOf(UINT type)
{
    // Indexed by the low four bits of the type, in the order of the MB_ values: MB_YESNO is 4, the
    // fifth row. MB_OK is 0 and gets no buttons at all; values above 6 get the single OK of the
    // last row.
    static const ButtonSet kSets[] = {
        {{}, 0, false, false},
        {{{"ＯＫ", IDOK}, {"キャンセル", IDCANCEL}}, 2, true, false},
        {{{"中止", IDABORT}, {"再試行", IDRETRY}, {"無視", IDIGNORE}}, 3, false, false},
        {{{"はい", IDYES}, {"いいえ", IDNO}, {"キャンセル", IDCANCEL}}, 3, true, true},
        {{{"はい", IDYES}, {"いいえ", IDNO}}, 2, false, true},
        {{{"再試行", IDRETRY}, {"キャンセル", IDCANCEL}}, 2, true, false},
        {{{"キャンセル", IDCANCEL}, {"再実行", 10}, {"続行", 11}}, 3, true, false},
        {{{"ＯＫ", IDOK}}, 1, false, false},
    };
    const UINT set = type & 0xF;
    return kSets[set <= 6 ? set : 7];
}

// The letter keys of the buttons.
struct LetterKey {
    BYTE key;
    int value;
};
// 10 and 11 are the values of the second and third buttons in the MB_CANCELTRYCONTINUE row.
constexpr LetterKey kLetterKeys[] = {{DIK_Y, IDYES},   {DIK_N, IDNO}, {DIK_A, IDABORT}, {DIK_R, IDRETRY},
                                     {DIK_I, IDIGNORE}, {DIK_T, 10},   {DIK_C, 11}};

bool KeyWentDown(BYTE key)
{
    return g_DIApplication != nullptr && (g_DIApplication->keys[key] & 0x80) != 0 &&
           (g_DIApplication->previousKeys[key] & 0x80) == 0;
}

bool KeyHeld(BYTE key) { return g_DIApplication != nullptr && (g_DIApplication->keys[key] & 0x80) != 0; }

// The pad's stick beyond 90 % of its range: -1 left, 1 right, 0 none.
int PadDirection()
{
    if (g_DIApplication == nullptr || g_DIApplication->pad == nullptr)
        return 0;
    // A maximum of 1000 gives 900. The floor of 1 keeps a centred stick from counting as left when
    // the range is 0.
    const long range = std::max(1L, static_cast<long>(g_DIApplication->padRangeMax) * 9 / 10);
    const long x = g_DIApplication->padState.lX;
    return x <= -range ? -1 : x >= range ? 1 : 0;
}

class POPMESSAGE final : public SYSTEMMENU {
public:
    POPMESSAGE(const char* text, const char* caption, UINT type, int kind);
    ~POPMESSAGE() override;
    void Activate() override { FocusWindow(window); }
    bool Update(double* step) override;
    bool HookMessage(HWND, UINT message, WPARAM, LPARAM lParam) override;

    GuiWindow* window = nullptr; // null from the window's GUIMSG_DESTROY on
    bool built = false;
    bool answeredByBox = false; // a Windows box stood in; 0x451 closes it

private:
    static int32_t Callback(GuiWindow* window, int32_t message, intptr_t param, void* userData);
    void Finish(int value, const char* sound);
    void Decide(int index);
    void Cancel();
    void Play(const char* sound) const
    {
        if (sounds)
            PlayMenuSound(sound);
    }

    bool noButtons = false;
    bool hasCancel = false;
    bool cancelMeansNo = false;
    bool sounds = true;
    // Stays 0, and is broadcast so, when the box goes without an answer.
    int result = 0;
    // The item Space was pressed on, or -1 while no press is pending.
    int spaceItem = -1;
    double repeatTimer = 0.0;
    int lastDirection = 0;
};

POPMESSAGE::POPMESSAGE(const char* text, const char* caption, UINT type, int kind) : SYSTEMMENU(kind)
{
    sounds = (type & kSilentPopup) == 0;
    if (g_SystemMenuLocked || IsMoviePlaying()) {
        // kSilentPopup is this code's own flag and is taken out before Windows sees the type.
        result = MessageBoxA(g_MainWindow, text != nullptr ? text : "", caption != nullptr ? caption : "お知らせ",
                             type & ~kSilentPopup);
        // Posted, not closed here: the object is still being constructed, and the caller gets its
        // id only when PopMessage returns.
        PostMessageA(g_MainWindow, kCloseBoxMessage, 0, reinterpret_cast<LPARAM>(this));
        answeredByBox = true;
        return;
    }
    window = CreateGuiWindow(GUI_AUTO, GUI_AUTO, GUI_AUTO, GUI_AUTO, 18, Callback, this, GUIWND_MODAL | GUIWND_WRAP);
    if (window == nullptr)
        return;
    LOGFONTA font = GetGuiDefaultFont();
    font.lfHeight = 16;
    window->SetFont(font);
    const ButtonSet& set = ButtonsOf(type);
    noButtons = (type & 0xF) == 0;
    hasCancel = set.hasCancel;
    cancelMeansNo = set.cancelMeansNo;

    const std::string all = text != nullptr ? text : "";
    size_t start = 0;
    // Each CR or LF ends a line, and empty lines are left out. For "a\r\nb" the ends are 1, 2 and
    // 4: "a" is added, the empty piece between CR and LF is skipped, then "b" is added and start
    // becomes 5, past the size.
    while (start <= all.size()) {
        const size_t end = std::min(all.find_first_of("\r\n", start), all.size());
        if (end > start) {
            const std::string line = all.substr(start, end - start);
            GuiItem item;
            item.text = line.c_str();
            item.flags = noButtons ? GUIITEM_NOHIGHLIGHT : GUIITEM_NOHIGHLIGHT | GUIITEM_DISABLED | 0x1;
            item.color = noButtons ? 0xFFFFFFFF : kTextColor;
            window->AddItem(item);
        }
        start = end + 1;
    }
    const int firstButton = window->GetItemCount();
    for (int index = 0; index < set.count; ++index) {
        GuiItem item;
        item.flags = GUIITEM_CENTRED;
        item.text = set.buttons[index].text;
        item.value = set.buttons[index].value;
        window->AddItem(item);
    }
    // Bits 8 and 9 hold the MB_DEFBUTTON choice. With two lines of text and MB_YESNO |
    // MB_DEFBUTTON2, firstButton is 2 and wanted is 3, the No button. The limit below matters when
    // there are fewer buttons than asked for, or none.
    const int wanted = firstButton + static_cast<int>((type >> 8) & 0x3);
    window->UpdateLayout();
    window->SetCursor(std::min(wanted, window->GetItemCount() - 1));
    // Focused before it is registered: RegisterDimWindow refreshes at once and keeps the focused
    // window bright. The other way round, an older menu with the focus would stay bright and this
    // box would be dimmed.
    FocusWindow(window);
    RegisterDimWindow(window);
    built = true;
}

POPMESSAGE::~POPMESSAGE()
{
    if (GuiWindow* own = window) {
        // Cleared first, so that the GUIMSG_DESTROY sent for this window no longer matches and
        // does not unregister it again.
        window = nullptr;
        UnregisterDimWindow(own);
        DestroyGuiWindow(own);
    }
    BroadcastResult(result);
}

void POPMESSAGE::Finish(int value, const char* sound)
{
    result = value;
    Play(sound);
    FlushInputMessages();
    Close();
}

void POPMESSAGE::Decide(int index)
{
    const GuiItem* item = window != nullptr ? window->GetItem(index) : nullptr;
    if (noButtons)
        Finish(IDOK, "se001");
    else if (item == nullptr || item->value == 0)
        Play("se003");
    else
        Finish(item->value, "se001");
}

// The cancel button is tested first, so the Yes/No/Cancel set answers IDCANCEL although it also
// has cancelMeansNo. A set with neither flag, such as Abort/Retry/Ignore, ignores cancelling.
void POPMESSAGE::Cancel()
{
    if (noButtons)
        Finish(IDOK, "se002");
    else if (hasCancel)
        Finish(IDCANCEL, "se002");
    else if (cancelMeansNo)
        Finish(IDNO, "se002");
}

bool POPMESSAGE::Update(double* step)
{
    // RefreshDimming sets GUIWND_NOCURSOR on windows not in use, so a box lying under another one
    // does not answer to its keys.
    if (window == nullptr || window->HasFlag(GUIWND_NOCURSOR))
        return false;
    for (const LetterKey& letter : kLetterKeys) {
        if (!KeyWentDown(letter.key))
            continue;
        for (int index = 0; index < window->GetItemCount(); ++index) {
            // A letter counts only if this box has a button with its value; otherwise the search
            // goes on to the next key.
            if (window->GetItem(index)->value == letter.value) {
                Finish(letter.value, "se001");
                return true;
            }
        }
    }
    // Space decides when released, and only if the cursor is still on the item where it was
    // pressed. A Space already held when the box opens therefore decides nothing.
    if (KeyWentDown(DIK_SPACE))
        spaceItem = window->m_current;
    else if (spaceItem >= 0 && !KeyHeld(DIK_SPACE)) {
        const int pressedOn = spaceItem;
        spaceItem = -1;
        if (pressedOn == window->m_current) {
            Decide(pressedOn);
            return true;
        }
    }
    int direction = KeyHeld(DIK_LEFT) ? -1 : KeyHeld(DIK_RIGHT) ? 1 : PadDirection();
    if (direction == 0) {
        lastDirection = 0;
        return false;
    }
    // The player is answering: the story under the box stops skipping and
    // running by itself.
    if (g_SkipMode != 0 || g_AutoMode != 0 || g_SkipRunning != 0) {
        g_SkipRunning = 0;
        StopSkipAndAuto();
    }
    const double delay = g_DIApplication != nullptr ? g_DIApplication->keyRepeatDelay : 0.4;
    const double interval = g_DIApplication != nullptr ? g_DIApplication->keyRepeatInterval : 0.1;
    // A new direction moves at once and then waits the delay. With 0.4 and 0.1, the next move
    // comes after 0.4 and later ones every 0.1. Adding the interval keeps the overshoot: a timer
    // at -0.03 goes on from 0.07.
    if (direction != lastDirection) {
        lastDirection = direction;
        repeatTimer = delay;
    } else {
        repeatTimer -= step != nullptr ? *step : 0.0;
        if (repeatTimer > 0.0)
            return false;
        repeatTimer += interval;
    }
    window->MoveCursor(direction);
    return false;
}

bool POPMESSAGE::HookMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
    // The address is only compared, so a message meant for another box, or for one already gone,
    // does no harm here.
    if (message != kCloseBoxMessage || reinterpret_cast<POPMESSAGE*>(lParam) != this)
        return false;
    Close();
    return true;
}

int32_t POPMESSAGE::Callback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* popup = static_cast<POPMESSAGE*>(userData);
    switch (message) {
    case GUIMSG_DECIDE:
        if (param >= 0)
            popup->Decide(static_cast<int>(param));
        return 1;
    case GUIMSG_CANCEL: popup->Cancel(); return 1;
    case GUIMSG_DESTROY:
        // The toolkit is destroying the window by itself; forgetting it here keeps the destructor
        // from destroying it a second time.
        if (popup->window == window) {
            UnregisterDimWindow(window);
            popup->window = nullptr;
        }
        return 0;
    default: return 0;
    }
}

} // namespace

// Returns true only for a toolkit window. After a Windows box it returns false, yet the object
// lives on until its posted message closes it and its answer is broadcast under the id stored
// here.
bool PopMessage(int* id, const char* text, const char* caption, UINT type, int kind)
{
    auto* popup = new POPMESSAGE(text, caption, type, kind);
    if (id != nullptr)
        *id = popup->id;
    const bool built = popup->built;
    if (!built && !popup->answeredByBox)
        delete popup;
    return built;
}
