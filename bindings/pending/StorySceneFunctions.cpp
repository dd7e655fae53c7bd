#include "bindings/pending/StorySceneFunctions.h"

#include "shell/core/NotBuilt.h"

// Story-scene commands
void _rename(const char*, const char*) { LogNotImplemented("_rename"); }
void _priority(const char*, int) { LogNotImplemented("_priority"); }
void _fadesound(const char*, int, double) { LogNotImplemented("_fadesound"); }
void _volume(int, double) { LogNotImplemented("_volume"); }
int _getregistry(const char*)
{
    LogNotImplemented("_getregistry");
    return 0;
}
void _setregistry(const char*, int) { LogNotImplemented("_setregistry"); }
void _fadevoice(int, double) { LogNotImplemented("_fadevoice"); }
void _branch(int, const char*, const char*, const char*, const char*, const char*, const char*, const char*,
             const char*, const char*, const char*, const char*, const char*, const char*, const char*, const char*,
             const char*)
{
    LogNotImplemented("_branch");
}
double _ClientWidth()
{
    LogNotImplemented("_ClientWidth");
    return 0.0;
}
double _ClientHeight()
{
    LogNotImplemented("_ClientHeight");
    return 0.0;
}
double _ClientWidthBase()
{
    LogNotImplemented("_ClientWidthBase");
    return 0.0;
}
double _ClientHeightBase()
{
    LogNotImplemented("_ClientHeightBase");
    return 0.0;
}
double _VisualWidth()
{
    LogNotImplemented("_VisualWidth");
    return 0.0;
}
double _VisualHeight()
{
    LogNotImplemented("_VisualHeight");
    return 0.0;
}
int _GetVersion()
{
    LogNotImplemented("_GetVersion");
    return 0;
}
bool _IsExist(const char*)
{
    LogNotImplemented("_IsExist");
    return false;
}
bool _IsEffectSkip()
{
    LogNotImplemented("_IsEffectSkip");
    return false;
}
bool _IsHSceneSkip()
{
    LogNotImplemented("_IsHSceneSkip");
    return false;
}
void _QuitGame(bool) { LogNotImplemented("_QuitGame"); }
void _ChangeScreen() { LogNotImplemented("_ChangeScreen"); }
void _SetMenuPos(double, double) { LogNotImplemented("_SetMenuPos"); }

// Save command

// Selections and links
void _setlink(const char*, int, const char*, const char*, const char*, const char*, const char*)
{
    LogNotImplemented("_setlink");
}
void _startlink(bool, const char*) { LogNotImplemented("_startlink"); }
void _SelectMindVoice() { LogNotImplemented("_SelectMindVoice"); }

// Story-scene accessors and small commands
void _patch(const char*, const char*, int, int) { LogNotImplemented("_patch"); }
void _RecordLog(const char*, const char*, const char*, const char*) { LogNotImplemented("_RecordLog"); }
