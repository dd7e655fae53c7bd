// One speaker row of a voice page: its button shows the name and volume,
// its check box whether that speaker's voice plays. The rows are those of the
// story's speaker table (button = first id, check box = second id); the
// stored value (key "voice", one per speaker) holds the volume percent in
// bits 0..15 and the voice switched off in bit 16; 100 when absent.
#pragma once

#include "platform/win32/Types.h"
#include "script/story/SpeakerVoices.h"

// False (and 100) when the registry holds no value for the speaker.
bool ReadSpeakerVoiceValue(int index, DWORD* value);
void WriteSpeakerVoiceValue(int index, DWORD value);

// Redraws row index of the speaker table on the page; the group switch that
// governs the speaker decides whether the row can be used.
void ShowSpeakerVoiceRow(HWND page, int index, bool maleOn, bool femaleOn);
