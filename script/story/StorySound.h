// The story interface's sounds ("se001" accept, "se002" cancel, "se003"
// refused, "se004" cursor moved) at the SoundVolume setting. Tests listen in.
#pragma once

#include <functional>

void PlayStorySound(const char* name);
// An empty player goes back to the sound files.
void SetStorySoundPlayer(std::function<void(const char* name)> player);
