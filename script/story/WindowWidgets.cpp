/*
 * Runs the message window's SKIP, AUTO, LOG and MENU buttons and the indicator that shows skip or
 * auto mode. MessageWindowInput handles the button keys first, then the menu key, then the mouse,
 * and sets `busy` when input was used. Keys and mouse both end in RunWindowButton, which acts and
 * plays the sound for the result. A button's state (0 resting, 1 hovered, 2 held, 3 mode running)
 * and its enabled flag are turned into an animation name by UpdateButtonAnimation. Sprites may be
 * null, and each use tests for that.
 */
#include "script/story/WindowWidgets.h"

#include <cstdio>
#include <cstring>

#include "engine/gui/GuiWindow.h"
#include "platform/dinput/DInput.h"
#include "platform/win32/Pointer.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SkipAuto.h"
#include "script/story/StoryInput.h"
#include "script/story/StoryScene.h"
#include "script/story/StoryShell.h"
#include "core/MenuSound.h"
#include "core/CursorState.h"
#include "core/Settings.h"
#include "core/SystemMenuServices.h"

WindowButton g_WindowButtons[kButtonCount];
WidgetSprite* g_MessageWindowGui = nullptr;

namespace {

constexpr const char* kButtonNames[kButtonCount] = {"SKIP", "AUTO", "LOG", "MENU"};
// Indexed by the button state; held (2) and running (3) share one picture.
constexpr const char* kStateNames[4] = {"ENABLE", "OVER", "DOWN", "DOWN"};
constexpr uint32_t kButtonPlayFlags = 8;
constexpr uint32_t kIndicatorOnce = 25;
constexpr uint32_t kIndicatorSteady = 24;

// The button on which the mouse went down, remembered until the mouse is released.
int g_pressedButton = kNoButton;
int g_IndicatorKind = 0;    // 1 auto, 0 skip: what the indicator shows
int32_t g_IndicatorAuto = 0; // auto mode as the indicator last saw it

bool Is(const char* animation, const char* name) { return animation != nullptr && std::strcmp(animation, name) == 0; }

} // namespace

void UpdateButtonAnimation(int button)
{
    WindowButton& b = g_WindowButtons[button];
    if (b.sprite == nullptr)
        return;
    char name[32];
    // Button 1 in state 1 plays "AUTO_OVER"; when disabled it plays "AUTO_DISABLE" whatever its
    // state.
    std::snprintf(name, sizeof name, "%s_%s", kButtonNames[button], b.enabled != 0 ? kStateNames[b.state] : "DISABLE");
    b.sprite->Play(name, kButtonPlayFlags);
}

bool SetButtonState(int button, int state, bool force)
{
    if (button < 0 || button > 3 || state < 0 || state > 3)
        return false;
    WindowButton& b = g_WindowButtons[button];
    // An unchanged state is not replayed unless forced, so a pointer resting on a button does not
    // restart the animation or the sound.
    if (!force && b.state == state)
        return false;
    b.state = state;
    UpdateButtonAnimation(button);
    // The hover sound is left out for disabled buttons, while skipping runs, and on AUTO while
    // auto mode is on.
    if (state == 1 && b.enabled != 0 && g_SkipRunning == 0 && !(button == 1 && g_AutoMode != 0))
        PlayMenuSound("se004");
    return true;
}

bool GetButtonRect(int button, RECT* rect)
{
    if (button < 0 || button >= kButtonCount || g_WindowButtons[button].sprite == nullptr)
        return false;
    *rect = g_WindowButtons[button].sprite->Bounds();
    // A sprite with empty bounds counts as no button, though the rectangle has been written by
    // then.
    return rect->right > rect->left && rect->bottom > rect->top;
}

bool MoveCursorOffButton(POINT point, bool* insideClient)
{
    for (int i = 0; i < kButtonCount; ++i) {
        RECT rect;
        if (!GetButtonRect(i, &rect) || point.x < rect.left || point.x >= rect.right || point.y < rect.top ||
            point.y >= rect.bottom)
            continue;
        // Goes 10 pixels below the button, or above it when the button ends in the lowest 32 rows.
        // On a screen 600 high, a bottom edge of 580 is past 568, so the pointer goes above.
        POINT target{point.x, rect.bottom > g_ScreenHeight - 32 ? rect.top - 10 : rect.bottom + 10};
        HWND window = GetStoryShell().MainWindow();
        POINT screen = target;
        if (window != nullptr)
            ClientToScreen(window, &screen);
        SetCursorPos(screen.x, screen.y);
        *insideClient = target.y >= 0 && target.y < g_ScreenHeight;
        SetCursorKind(1);
        return true;
    }
    // The point was on no button: neither the pointer nor *insideClient has been touched.
    return false;
}

void RefreshButtonStates()
{
    g_WindowButtons[0].enabled = CanToggleSkipMode() ? 1 : 0;
    g_WindowButtons[1].enabled = CanToggleAutoMode() ? 1 : 0;
    g_WindowButtons[2].enabled = CanOpenBacklog() ? 1 : 0;
    g_WindowButtons[3].enabled = GetSystemMenuServices().CanOpenSystemMenu() ? 1 : 0;
    const int32_t running[2] = {g_SkipMode, g_AutoMode};
    for (int i = 0; i < 2; ++i) {
        WindowButton& b = g_WindowButtons[i];
        // A running mode holds its button in state 3. Once the mode ends the button falls back to
        // 0, while a hovered or held state is left for the mouse code.
        if (running[i] != 0)
            b.state = 3;
        else if (b.state == 3)
            b.state = 0;
    }
    // Called directly and not through SetButtonState, since the enabled flag can change while the
    // state stays the same.
    for (int i = 0; i < kButtonCount; ++i)
        UpdateButtonAnimation(i);
}

void ShowIndicatorBegin()
{
    WidgetSprite* gui = g_MessageWindowGui;
    if (gui == nullptr || (gui->Flags() & kSpriteVisible) == 0)
        return;
    // Auto mode wins when both modes are on.
    const char* steady = g_AutoMode != 0 ? "AUTO" : "SKIP";
    const char* begin = g_AutoMode != 0 ? "AUTO_BEGIN" : "SKIP_BEGIN";
    const char* current = gui->CurrentAnimation();
    // Leaves an opening or steady animation of the same mode alone, so repeated calls do not
    // restart it.
    if (Is(current, steady) || Is(current, begin))
        return;
    gui->Play(begin, kIndicatorOnce);
    gui->PlayAfter(steady, kIndicatorSteady | kSpriteVisible);
    // Kept for ShowIndicatorEnd, which runs when the mode flags may already be zero and could not
    // tell which closing animation fits.
    g_IndicatorKind = g_AutoMode != 0 ? 1 : 0;
    g_IndicatorAuto = g_AutoMode;
}

void ShowIndicatorEnd()
{
    WidgetSprite* gui = g_MessageWindowGui;
    if (gui == nullptr || (gui->Flags() & kSpriteVisible) == 0)
        return;
    const char* end = g_IndicatorKind == 1 ? "AUTO_END" : "SKIP_END";
    const char* current = gui->CurrentAnimation();
    if (Is(current, end) || Is(current, "STANDARD"))
        return;
    if (current != nullptr) {
        gui->Play(end, kIndicatorOnce);
        gui->PlayAfter("STANDARD", kIndicatorSteady | kSpriteVisible);
    } else {
        // With no animation yet there is nothing to close, so it goes straight to the resting
        // picture.
        gui->Play("STANDARD", kIndicatorOnce);
    }
    g_IndicatorAuto = g_AutoMode;
}

void ShowIndicator()
{
    if (g_AutoMode != 0 || g_SkipMode != 0)
        ShowIndicatorBegin();
    else
        ShowIndicatorEnd();
}

void SetIndicatorVisible(bool on)
{
    // Sprite flag and window flag change together; the window flag follows even when there is no
    // sprite.
    if (g_MessageWindowGui != nullptr) {
        if (on)
            g_MessageWindowGui->Flags() |= kSpriteVisible;
        else
            g_MessageWindowGui->Flags() &= ~kSpriteVisible;
    }
    if (on)
        g_MessageWindowFlags |= kWindowShown;
    else
        g_MessageWindowFlags &= ~kWindowShown;
}

// Corrects the indicator when auto mode changes in the middle of an opening or closing animation.
// At other times it leaves g_IndicatorAuto as it is, so the difference is still seen on later
// calls until one of the Show functions records the new mode.
void FollowAutoMode()
{
    WidgetSprite* gui = g_MessageWindowGui;
    if (gui == nullptr || g_AutoMode == g_IndicatorAuto)
        return;
    const char* current = gui->CurrentAnimation();
    const bool turning = Is(current, "AUTO_BEGIN") || Is(current, "SKIP_BEGIN") || Is(current, "AUTO_END") ||
                         Is(current, "SKIP_END");
    if (!turning)
        return;
    if (g_AutoMode != 0)
        ShowIndicatorBegin();
    else
        ShowIndicatorEnd();
}

// For LOG and MENU a true flag opens and a false one closes; SKIP and AUTO toggle either way and
// always count as done. An unknown button returns false without a sound.
bool RunWindowButton(int button, bool flag)
{
    bool done = false;
    switch (button) {
    case 0: ToggleSkipMode(); done = true; break;
    case 1: ToggleAutoMode(); done = true; break;
    case 2:
        // When closing, the result tells whether the backlog was open beforehand, so closing a
        // closed one sounds as refused.
        done = flag ? CanOpenBacklog() && OpenBacklogAt(false) : IsBacklogOpen();
        if (done && !flag)
            CloseBacklog();
        break;
    case 3: {
        SystemMenuServices& menus = GetSystemMenuServices();
        done = flag ? menus.OpenSystemMainMenu() : menus.CloseSystemMainMenu();
        break;
    }
    default: return false;
    }
    // "se003" when nothing was done, "se002" for a successful close of LOG or MENU, "se001" for
    // the rest.
    PlayMenuSound(!done ? "se003" : (button == 2 || button == 3) && !flag ? "se002" : "se001");
    return done;
}

namespace {

// Esc, Backspace or the cancel key on a shown window opens the system menu.
void OpenMenuByKey(bool* busy)
{
    const bool key = IsKeyPressed(DIK_ESCAPE) || IsKeyPressed(DIK_BACK) || IsActionKeyPressed(5);
    // Waits for a shown window outside auto mode, with the GUI windows hidden and the backlog
    // available but not open.
    if (*busy || !key || g_MessageShown == 0 || g_AutoMode != 0 || AllGuiWindowsHaveFlag(GUIWND_HIDDEN) == 0 ||
        IsBacklogOpen() || !CanOpenBacklog())
        return;
    PlayMenuSound("se001");
    // The result is not looked at: the key counts as used even if the menu stays closed.
    GetSystemMenuServices().OpenSystemMainMenu();
    *busy = true;
}

} // namespace

void MessageWindowInput(POINT cursor, bool inside, bool* busy, double dt)
{
    // Comes before the menu key, so that a cancel key which moved the pointer off a button does
    // not open the menu as well.
    WindowButtonKeys(cursor, inside, dt, busy);
    OpenMenuByKey(busy);
    int hovered = kNoButton;
    bool anyButton = false;
    for (int i = 0; i < kButtonCount; ++i) {
        RECT rect;
        if (!GetButtonRect(i, &rect))
            continue;
        anyButton = true;
        if (inside && cursor.x >= rect.left && cursor.x < rect.right && cursor.y >= rect.top && cursor.y < rect.bottom)
            hovered = i;
    }
    // Without visible buttons, the remembered press and the cursor's shape stay as they are.
    if (!anyButton)
        return;
    const bool pressed = IsMouseButtonPressed(0);
    const bool down = IsMouseButtonDown(0);
    // A press only marks the button; the action waits for the release.
    if (hovered != kNoButton && pressed) {
        g_pressedButton = hovered;
        *busy = true;
    } else if (g_pressedButton != kNoButton && !down) {
        // Runs only when the release is over the button that was pressed. Sliding off before
        // letting go cancels the click.
        if (hovered == g_pressedButton && RunWindowButton(hovered, true))
            *busy = true;
        g_pressedButton = kNoButton;
    }
    for (int i = 0; i < kButtonCount; ++i) {
        // A running button rests at 3. Hovering replaces that with 1, and RefreshButtonStates puts
        // the 3 back while the mode lasts.
        const int resting = g_WindowButtons[i].state == 3 ? 3 : 0;
        // Held needs the pointer on the pressed button: if SKIP was pressed and the pointer slid
        // to AUTO, SKIP goes back to rest and AUTO shows as hovered.
        const int state = i == g_pressedButton && i == hovered ? 2 : i == hovered ? 1 : resting;
        if (g_WindowButtons[i].state != 3 || state != 0)
            SetButtonState(i, state, false);
    }
    SetCursorKind(hovered != kNoButton ? 2 : 1);
}

void DrawWindowButtons()
{
    for (const WindowButton& b : g_WindowButtons)
        if (b.sprite != nullptr)
            b.sprite->Draw();
    // The indicator also needs its visible flag, which SetIndicatorVisible sets; the buttons need
    // only a sprite. Drawn last, it lies over them.
    if (g_MessageWindowGui != nullptr && (g_MessageWindowGui->Flags() & kSpriteVisible) != 0)
        g_MessageWindowGui->Draw();
}
