/*
 * Raises real signals to check that the first one becomes a request to quit, which can be taken
 * once, and that a second one kills the process. CatchQuitSignals starts each round afresh, since
 * the rounds of the first test share one process.
 */
#include "platform/os/QuitSignals.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

TEST(QuitSignalsTest, TheFirstSignalIsARequestTakenOnce)
{
    for (const int signal : kQuitSignals) {
        SCOPED_TRACE(signal);
        platform::CatchQuitSignals();
        EXPECT_FALSE(platform::TakeQuitRequest());
        EXPECT_FALSE(platform::QuitSignalCame()) << "forgotten by catching the signals again";
        raise(signal);
        EXPECT_TRUE(platform::TakeQuitRequest());
        EXPECT_FALSE(platform::TakeQuitRequest()) << "taken once";
        EXPECT_TRUE(platform::QuitSignalCame()) << "known to have come after its request was taken";
    }
}

TEST(QuitSignalsTest, ASecondSignalOfAnyKindEndsTheProcessAtOnce)
{
    for (const int first : kQuitSignals) {
        for (const int second : kQuitSignals) {
            SCOPED_TRACE(testing::Message() << first << " then " << second);
            // Runs the block in a child process, which must die from the second signal itself and
            // not merely exit with a code.
            EXPECT_EXIT(
                {
                    platform::CatchQuitSignals();
                    raise(first);
                    platform::TakeQuitRequest(); // taken or not, it came
                    raise(second);
                },
                testing::KilledBySignal(second), "");
        }
    }
}

} // namespace
