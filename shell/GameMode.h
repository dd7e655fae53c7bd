// The top-level game mode that the frame tick dispatches on.
#pragma once

enum GameMode : int {
    MODE_SYSTEMMENU = 0,
    MODE_ADV = 1,
    MODE_TITLE = 2,
    MODE_STAFFROLL = 3,
    MODE_BATTLE = 4,
    MODE_NONE = 10, // after a story reset: nothing updates or draws
};

extern int g_GameMode;
