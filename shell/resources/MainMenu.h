// The main window's menu (102) and accelerator table (104).
#pragma once

// Registers both resources; calling it again changes nothing.
void RegisterMainMenuResources();
