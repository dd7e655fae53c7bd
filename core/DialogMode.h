// The dialog-mode bracket: while a Windows dialog is up over the game, the
// game's frames stop and the device lets the dialog show through.
#pragma once

extern int g_FramesSuspended; // while set, the message loop runs no frame
extern int g_DialogMode;      // a Windows dialog is shown over the game
extern int g_DialogModeDepth; // nesting of SetDialogMode

// Nested: only the outermost on and the matching off act. An off with no
// on open is ignored.
void SetDialogMode(bool on);
