// The title's hook stack: a record on top sees the title's frame events
// (1-6 from the update, 7-14 from the draw), its window messages (15) and
// its own removal (0), and may veto the step an event guards by answering
// 0. Nothing in the game pushes one; tools and tests do.
#pragma once

#include <cstdint>

struct TitleHookRecord;
using TitleHookCallback = int32_t (*)(TitleHookRecord* record, int32_t event, intptr_t argument, double time,
                                      void* userData);

struct TitleHookRecord {
    TitleHookCallback callback = nullptr;
    void* userData = nullptr;
};

enum TitleHookEvent : int32_t {
    kTitleHookRemoved = 0,
    kTitleHookUpdate = 1,      // a zero answer ends the update
    kTitleHookUpdated = 2,
    kTitleHookLeave = 3,       // a zero answer keeps the title
    kTitleHookLaunch = 5,      // a zero answer cancels the chosen item's script
    kTitleHookLaunched = 6,
    kTitleHookDraw = 7,        // a zero answer draws nothing
    kTitleHookDrawItem = 8,    // a zero answer skips the item
    kTitleHookDrawnItem = 9,
    kTitleHookDrawHover = 10,  // a zero answer skips the hovered item
    kTitleHookDrawnHover = 11,
    kTitleHookDrawPressed = 12, // a zero answer skips the pressed item
    kTitleHookDrawnPressed = 13,
    kTitleHookDrawn = 14,
    kTitleHookMessage = 15,    // a zero answer leaves the message to the main window
};

// The record on top, or null.
extern TitleHookRecord* g_TitleHook;

void PushTitleHook(TitleHookCallback callback, void* userData);
// Tells the top record it is removed and frees it; false for null.
bool PopTitleHook(TitleHookRecord* record);
// The top record's answer; 1 with no record or no callback.
int32_t CallTitleHook(int32_t event, intptr_t argument, double time);
