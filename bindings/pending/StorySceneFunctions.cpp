#include "bindings/pending/StorySceneFunctions.h"

#include "shell/core/NotBuilt.h"

// Story-scene commands
void _rename(const char*, const char*) { LogNotImplemented("_rename"); }
void _priority(const char*, int) { LogNotImplemented("_priority"); }
void _fadevoice(int, double) { LogNotImplemented("_fadevoice"); }

// Selections and links
void _setlink(const char*, int, const char*, const char*, const char*, const char*, const char*)
{
    LogNotImplemented("_setlink");
}
void _startlink(bool, const char*) { LogNotImplemented("_startlink"); }
void _SelectMindVoice() { LogNotImplemented("_SelectMindVoice"); }

// Story-scene accessors and small commands
void _patch(const char*, const char*, int, int) { LogNotImplemented("_patch"); }
