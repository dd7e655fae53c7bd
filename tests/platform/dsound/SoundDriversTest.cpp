/*
 * Checks how the sound driver list is picked, in two separate steps: probing the machine for a
 * sound server and a card, and turning those two answers into an ordered list. The choice is
 * tested with plain booleans. The probe gets its paths and server name as arguments, so files in a
 * temporary folder can play every kind of machine and the real one has no influence.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/dsound/SoundDrivers.h"
#include "tests/support/platform/TempFolder.h"

namespace {

using platform::sound::ChooseSoundDrivers;
using platform::sound::ProbeSoundMachine;

TEST(SoundDriversTest, ServerThenCardThenTheNullDevice)
{
    // The rows cover all four combinations; the null device always comes last.
    struct Case {
        bool server, card;
        const char* drivers;
    } cases[] = {
        {true, true, "pulse,alsa,null"},
        {true, false, "pulse,null"},
        {false, true, "alsa,null"},
        {false, false, "null"}, // no card: ALSA is never asked, so it cannot complain
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSoundDrivers({c.server, c.card}), c.drivers) << c.server << c.card;
}

TEST(SoundDriversTest, TheMachineIsProbedWithoutOpeningAnything)
{
    TempFolder folder;
    folder.Write("cards-none", "--- no soundcards ---\n");
    folder.Write("cards-one", " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                              "                      HDA Intel PCH at 0xf7f10000 irq 32\n");
    // A file where the server's socket belongs is not a server.
    folder.Write("file-runtime/pulse/native", "");
    std::filesystem::create_directories(folder.File("runtime/pulse"));
    // The socket is bound but never listens: bind alone creates the socket file the probe looks
    // for.
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder.File("runtime/pulse/native");
    // Strictly shorter than the array, since copy adds no terminator and the path relies on the
    // zero left by the initialiser.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // An empty runtime or cards is passed as a null pointer, while pulseServer goes through
    // unchanged, so null and "" are separate cases.
    struct Case {
        const char* what;
        std::string runtime;
        const char* pulseServer;
        std::string cards;
        bool server, card;
    } cases[] = {
        {"nothing at all", "", nullptr, "", false, false},
        {"no card listed", folder.File("nowhere"), nullptr, folder.File("cards-none"), false, false},
        {"a card", folder.File("nowhere"), nullptr, folder.File("cards-one"), false, true},
        {"the server's socket", folder.File("runtime"), nullptr, folder.File("cards-none"), true, false},
        {"a plain file, no socket", folder.File("file-runtime"), nullptr, "", false, false},
        {"a server given by name", "", "tcp:sound.local", "", true, false},
        {"an empty server name", "", "", "", false, false},
    };
    for (const Case& c : cases) {
        const auto machine = ProbeSoundMachine(c.runtime.empty() ? nullptr : c.runtime.c_str(), c.pulseServer,
                                               c.cards.empty() ? nullptr : c.cards.c_str());
        EXPECT_EQ(machine.serverRunning, c.server) << c.what;
        EXPECT_EQ(machine.cardPresent, c.card) << c.what;
    }
    // Kept open until every row has been probed.
    close(server);
}

} // namespace
