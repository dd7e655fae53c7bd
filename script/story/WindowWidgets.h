// The message window's button row (SKIP, AUTO, LOG, MENU) and its AUTO/SKIP
// indicator. Their sprites come from a window picture set that nothing
// creates yet, so both are absent in the game (the next-page mark shows
// instead); the logic runs against the sprite operations below.
#pragma once

#include <cstdint>

#include "platform/win32/Types.h"

// What the window does with a widget's sprite.
class WidgetSprite {
public:
    virtual ~WidgetSprite() = default;
    virtual void Play(const char* animation, uint32_t flags) = 0;
    // What plays once the current animation has ended.
    virtual void PlayAfter(const char* animation, uint32_t flags) = 0;
    // The animation playing, or null before the first.
    virtual const char* CurrentAnimation() = 0;
    virtual uint32_t& Flags() = 0; // bit 0: visible
    virtual RECT Bounds() = 0;
    virtual void Draw() = 0;
};

constexpr uint32_t kSpriteVisible = 1;
constexpr int kButtonCount = 4;
constexpr int kNoButton = 4;

struct WindowButton {
    WidgetSprite* sprite = nullptr;
    BYTE enabled = 1;
    int state = 0; // 0 ENABLE, 1 OVER, 2 DOWN, 3 DOWN while skip or auto runs
};

extern WindowButton g_WindowButtons[kButtonCount];
extern WidgetSprite* g_MessageWindowGui; // the AUTO/SKIP indicator

// False when i or state is above 3, or (unforced) the state is unchanged.
bool SetButtonState(int button, int state, bool force);
void UpdateButtonAnimation(int button);
// The button's sprite rectangle; false when it has none.
bool GetButtonRect(int button, RECT* rect);
// Moves the pointer off the button under it: true when there was one.
bool MoveCursorOffButton(POINT point, bool* insideClient);

// Enabled flags from the rules of the skip, auto, backlog and menu switches,
// and the states that show skip and auto running.
void RefreshButtonStates();

void ShowIndicatorBegin();
void ShowIndicatorEnd();
// Begin while skip or auto runs, else end.
void ShowIndicator();
// The indicator's visible bit and the window-shown bit of the window flags.
void SetIndicatorVisible(bool on);
// While a begin or end animation plays, a change of auto mode turns it at once.
void FollowAutoMode();

// The button's action: 0 skip, 1 auto, 2 backlog, 3 system menu (open
// with the flag, close without); true when it was done.
bool RunWindowButton(int button, bool flag);
// Keys and pad on the buttons (step, press, leave), Esc on a shown window
// opens the system menu, and the pointer on the buttons: hover, press (kept
// from the text advance: *busy), and release over the same button runs it.
void MessageWindowInput(POINT cursor, bool inside, bool* busy, double dt = 0.0);
// The keys and pad part: Enter presses the button under the pointer, Esc
// leaves it, Left and Right step the pointer along the row.
void WindowButtonKeys(POINT cursor, bool inside, double dt, bool* busy);

void DrawWindowButtons();
