// The online services pointed at a loopback server: the network allowed, an
// account stored, short timeouts; settings back to defaults afterwards.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NetTimeouts.h"
#include "tests/support/platform/TempFolder.h"

class OnlineFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The requests' targets as the server saw them.
    std::vector<std::string> Targets() const;

    TempFolder folder;
    ShortNetTimeouts timeouts;
    LoopbackServer server;
    LogCapture log;
    // The account's text, as the launcher stores it.
    static constexpr char kAccount[] = "username=tama&password=secret";
};
