// The story scripts' questions about the program and its settings, and their
// registry values under "main".
#pragma once

int _getregistry(const char* name);
void _setregistry(const char* name, int value);
// Whether the data file exists, on disk (relative to the program folder, or
// absolute with a ':') or in the mounted packs; an empty name names none.
bool _IsExist(const char* file);
int _GetVersion();

// The ScreenWidth and ScreenHeight settings.
double _ClientWidth();
double _ClientHeight();
// The logical screen the scripts place things on.
double _ClientWidthBase();
double _ClientHeightBase();
// The game area inside the window.
double _VisualWidth();
double _VisualHeight();

// True while skipping runs or effects are switched off.
bool _IsEffectSkip();
bool _IsHSceneSkip();
