// Which of the sound library's backends are worth trying on this machine.
// Asking a backend that has nothing behind it is not harmless: ALSA without a
// card prints a screenful of errors on the terminal before the library moves
// on. So the list is chosen first from what can be seen without opening
// anything: a sound server's socket, then a sound card, then the null device.
#pragma once

#include <string>

namespace platform::sound {

struct SoundMachine {
    bool serverRunning = false; // a PulseAudio (or PipeWire's PulseAudio) socket
    bool cardPresent = false;   // a sound card the kernel lists
};

// The backend list for the library ("pulse,alsa,null" and shorter); the
// null device always comes last.
std::string ChooseSoundDrivers(const SoundMachine& machine);

// What the machine offers: the server's socket under the runtime folder (or
// PULSE_SERVER given), a card in the kernel's card list.
SoundMachine ProbeSoundMachine(const char* runtimeFolder, const char* pulseServer, const char* cardList);

// Once per process, before the library's first call: unless the player set
// ALSOFT_DRIVERS, sets it to the list chosen for this machine.
void UseQuietSoundDrivers();

} // namespace platform::sound
