// The update check at start-up: the update server is asked for a newer
// version and, when the player accepts it, the files are downloaded into the
// program's temporary folder and that folder is shown on the desktop. A
// downloaded update is never run; the player installs it.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/Types.h"

struct UpdateOffer {
    std::string name;
    int major = 0;
    int minor = 0;
    int revision = 0;
    std::vector<std::string> files; // URLs, in the reply's order
};

// The offer of a reply with code 101 (lines "name=", "major=", "minor=",
// "revision=" and any number of "file="); false for any other code.
bool ParseUpdateOffer(const std::string& reply, UpdateOffer* offer);

// "name ver.1.02b": the revision as a letter from 1 on, a space for 0.
std::string FormatUpdateVersion(const UpdateOffer& offer);

// 1 when an update was downloaded (start-up then ends, so that the player
// can install it), else 0. Asks nothing unless the network setting is on and
// the server offers an update.
int CheckUpdate(HWND owner);
