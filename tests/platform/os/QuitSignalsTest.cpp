#include "platform/os/QuitSignals.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

TEST(QuitSignalsTest, TheFirstSignalIsARequestTakenOnceAndTheSecondEndsTheProcess)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        platform::CatchQuitSignals();
        EXPECT_FALSE(platform::TakeQuitRequest());
        EXPECT_FALSE(platform::QuitSignalCame()) << "forgotten by catching the signals again";
        raise(signal);
        EXPECT_TRUE(platform::TakeQuitRequest());
        EXPECT_FALSE(platform::TakeQuitRequest()) << "taken once";
        EXPECT_TRUE(platform::QuitSignalCame()) << "known to have come after its request was taken";
        EXPECT_EXIT(
            {
                platform::CatchQuitSignals();
                raise(signal);
                raise(signal);
            },
            testing::KilledBySignal(signal), "");
    }
}

} // namespace
