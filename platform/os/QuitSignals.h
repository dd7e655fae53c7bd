// SIGTERM, SIGINT and SIGHUP (a logout, a service manager, Ctrl-C, the
// terminal the game was started from closing) as a request to quit, which the
// message loop turns into the game's ordinary end.
#pragma once

namespace platform {

// From now on the first of those signals only leaves a request behind; a
// second one, of any of the three kinds, ends the process at once, for a game
// that no longer answers. Forgets a request still pending, and that one came.
void CatchQuitSignals();

// True once for each request; the main thread's message queue takes it and
// posts WM_QUIT.
bool TakeQuitRequest();

// Whether a quit signal came since CatchQuitSignals, its request taken or
// not: the program is ending by it.
bool QuitSignalCame();

} // namespace platform
