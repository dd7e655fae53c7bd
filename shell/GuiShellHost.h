// The shell's side of the window toolkit: the screen size and balloon
// settings, and the pointer picture and target.
#pragma once

// Installed at start-up, before the first toolkit window.
void InstallGuiShellHost();
