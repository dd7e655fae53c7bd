/*
 * Each function logs its own name and returns at once; no link is kept, and _startlink chooses
 * none.
 */
#include "bindings/pending/StorySceneFunctions.h"

#include "shell/core/NotBuilt.h"

// Selections and links
void _setlink(const char*, int, const char*, const char*, const char*, const char*, const char*)
{
    LogNotImplemented("_setlink");
}
void _startlink(bool, const char*) { LogNotImplemented("_startlink"); }
void _SelectMindVoice() { LogNotImplemented("_SelectMindVoice"); }
