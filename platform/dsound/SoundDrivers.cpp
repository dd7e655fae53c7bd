/*
 * Builds the driver list that OpenAL Soft reads from ALSOFT_DRIVERS. A probe reduces the machine
 * to two flags, a function without side effects turns them into a comma-separated list in order of
 * preference, and a once-only wrapper joins the two and writes the environment.
 */
#include "platform/dsound/SoundDrivers.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace platform::sound {

namespace {

bool IsSocket(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The kernel's list holds one numbered line per card, or the single line
// "--- no soundcards ---".
bool ListsACard(const char* cardList)
{
    std::ifstream cards(cardList);
    for (std::string line; std::getline(cards, line);) {
        const size_t first = line.find_first_not_of(' ');
        // The kernel pads card numbers with spaces, so the first other character decides: " 0 ["
        // counts as a card, "---" does not. A list that can't be opened yields no lines and so no
        // card.
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9')
            return true;
    }
    return false;
}

} // namespace

std::string ChooseSoundDrivers(const SoundMachine& machine)
{
    std::string drivers;
    if (machine.serverRunning)
        drivers += "pulse,";
    if (machine.cardPresent)
        drivers += "alsa,";
    return drivers + "null";
}

SoundMachine ProbeSoundMachine(const char* runtimeFolder, const char* pulseServer, const char* cardList)
{
    SoundMachine machine;
    // A non-empty PULSE_SERVER is enough without a socket check, as it may name a server on
    // another machine.
    machine.serverRunning = (pulseServer != nullptr && *pulseServer != '\0') ||
                            (runtimeFolder != nullptr && IsSocket(std::string(runtimeFolder) + "/pulse/native"));
    machine.cardPresent = cardList != nullptr && ListsACard(cardList);
    return machine;
}

void UseQuietSoundDrivers()
{
    static std::once_flag chosen;
    std::call_once(chosen, [] {
        if (std::getenv("ALSOFT_DRIVERS") != nullptr)
            return;
        const SoundMachine machine =
            ProbeSoundMachine(std::getenv("XDG_RUNTIME_DIR"), std::getenv("PULSE_SERVER"), "/proc/asound/cards");
        setenv("ALSOFT_DRIVERS", ChooseSoundDrivers(machine).c_str(), 0);
    });
}

} // namespace platform::sound
