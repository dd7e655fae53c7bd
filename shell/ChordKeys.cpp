#include "shell/ChordKeys.h"

#include "platform/dinput/InputFeed.h"
#include "platform/win32/Menus.h"

namespace {

constexpr LPARAM kPreviouslyDown = 0x40000000;

void WithholdTakenKey(const MSG& key) { platform::WithholdKey(key.lParam); }

} // namespace

void WithholdChordKeys(bool on) { SetAcceleratorKeyHook(on ? WithholdTakenKey : nullptr); }

bool IsWithheldRepeat(const MSG& message)
{
    return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
           (message.lParam & kPreviouslyDown) != 0 && platform::IsKeyWithheld(message.lParam);
}
