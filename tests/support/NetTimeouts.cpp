/*
 * Sets WinINet's timeouts through a null handle, which makes them defaults for the whole process;
 * the destructor writes fixed 30-second values, not the earlier ones.
 */
#include "tests/support/NetTimeouts.h"

#include "platform/wininet/WinInet.h"

namespace {

void SetTimeouts(DWORD connectMs, DWORD stallMs)
{
    InternetSetOptionA(nullptr, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof connectMs);
    InternetSetOptionA(nullptr, INTERNET_OPTION_RECEIVE_TIMEOUT, &stallMs, sizeof stallMs);
}

} // namespace

ShortNetTimeouts::ShortNetTimeouts(unsigned stallMs) { SetTimeouts(1000, stallMs); }

ShortNetTimeouts::~ShortNetTimeouts() { SetTimeouts(30000, 30000); }
