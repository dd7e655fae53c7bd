// The story scripts' commands on the program itself: quitting and switching
// between windowed and full-screen display.
#pragma once

// Destroys the main window at once (true) or asks it to close (false), as
// the window's own close would.
void _QuitGame(bool destroy);
void _ChangeScreen();
