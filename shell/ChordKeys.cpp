/*
 * Connects the accelerator hook to the input feed, which does the withholding and answers whether
 * a message repeats a withheld key.
 */
#include "shell/ChordKeys.h"

#include "platform/dinput/InputFeed.h"
#include "platform/win32/Menus.h"

namespace {

void WithholdTakenKey(const MSG& key) { platform::WithholdKey(key.lParam); }

} // namespace

void WithholdChordKeys(bool on) { SetAcceleratorKeyHook(on ? WithholdTakenKey : nullptr); }

bool IsWithheldRepeat(const MSG& message) { return platform::IsWithheldRepeat(message.message, message.lParam); }
