// One speaker row of a voice page: its button shows the name and volume,
// its check box whether that speaker's voice plays. The stored value (key
// "voice", one per speaker) holds the volume percent in bits 0..15 and the
// voice switched off in bit 16; 100 when absent.
#pragma once

#include <string>

#include "platform/win32/Types.h"

constexpr DWORD kSpeakerVoiceOff = 0x10000;

DWORD ReadSpeakerVoiceValue(const std::string& speakerName);

// Redraws row index of the speaker table on the page; the group switch that
// governs the speaker decides whether the row can be used.
void ShowSpeakerVoiceRow(HWND page, int index, bool maleOn, bool femaleOn);
