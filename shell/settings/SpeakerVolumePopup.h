// The voice pages' pop-up (247) that sets one speaker's volume: a slider and
// an edit, with the speaker's sample voice looping while the thumb is dragged.
#pragma once

#include <cstdint>

#include "platform/win32/Dialogs.h"

// Filled by the page when a row's button is clicked; the pop-up edits the
// volume.
struct SpeakerVolumeContext {
    HWND page;
    HWND button;
    int32_t index;    // in the speaker table
    int32_t buttonId; // the row button's id, the speaker's key in the table
    uint8_t voiceOn;
    int32_t volume; // percent
};

// 1 on OK (the context holds the chosen volume), 0 on cancel or close.
INT_PTR SpeakerVolumeDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam);
