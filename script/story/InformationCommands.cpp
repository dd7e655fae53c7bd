/*
 * Answers the scripts' queries straight from globals, the registry and the data files, keeping no
 * state of its own.
 */
#include "script/story/InformationCommands.h"

#include "engine/files/DataPath.h"
#include "engine/system/Registry.h"
#include "engine/system/Version.h"
#include "script/story/MessageWindowState.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"

namespace {

constexpr char kMainKey[] = "main";

// A null name from a script becomes an empty one before it reaches the registry calls.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

} // namespace

int _getregistry(const char* name) { return RegReadDword(kMainKey, Text(name)); }

void _setregistry(const char* name, int value) { RegWriteDword(kMainKey, Text(name), static_cast<DWORD>(value)); }

bool _IsExist(const char* file)
{
    return file != nullptr && file[0] != '\0' && FindDataFile(file, nullptr, nullptr);
}

int _GetVersion() { return GetVersionWord(); }

double _ClientWidth() { return g_ScreenWidth; }
double _ClientHeight() { return g_ScreenHeight; }
// The base size is fixed, whatever the window measures.
double _ClientWidthBase() { return 800.0; }
double _ClientHeightBase() { return 600.0; }
double _VisualWidth() { return g_ScreenRect.right - g_ScreenRect.left; }
double _VisualHeight() { return g_ScreenRect.bottom - g_ScreenRect.top; }

// Either condition is enough, so a running skip counts even while effects are switched on.
bool _IsEffectSkip() { return g_SkipRunning != 0 || g_AdvEffectEnable == 0; }
bool _IsHSceneSkip() { return g_HSceneSkip != 0; }
