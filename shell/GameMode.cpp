/*
 * Defines the current mode, which is MODE_NONE until something assigns another.
 */
#include "shell/GameMode.h"

int g_GameMode = MODE_NONE;
