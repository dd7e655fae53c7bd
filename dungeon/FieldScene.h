// The field scene of a map as the dungeon field shows it: the map found as
// the game finds its data, its environment beside it, and the frame steps
// (models advanced, the scene rendered).
#pragma once

#include <string>

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Types.h"

class CFieldMap;
struct SFieldEnv;

// The environment file of a map file: its own folder and name with "_env"
// added and the extension "txt" ("mesh\map\a.x" -> "mesh\map\a_env.txt").
std::string FieldEnvPath(const char* meshPath);

// Reads the environment beside a map file into `environment`, over a fresh
// record: a map looks the same whatever map was shown before it. False, and
// the record fresh, when the file is missing or bad.
bool LoadMapEnvironment(const char* meshPath, SFieldEnv* environment);

// Loads "mesh\map\NAME" with its side file, after reading its environment
// into `environment` (LoadMapEnvironment). Null, logged, when the mesh cannot
// be loaded.
CFieldMap* LoadFieldMap(const char* name, SFieldEnv* environment);

// Advances every listed model by dt and refreshes the layer table.
void UpdateFieldScene(double dt);

// The viewport of the rectangle, or of the whole back buffer when null.
D3DVIEWPORT9 FieldViewport(const RECT* rect);

// The field render step: the viewport, the environment applied, the sprite
// projection refreshed and the scene drawn (between BeginEffectDraw and
// EndEffectDraw with effects). It leaves alpha blending on (source alpha
// over inverse source alpha) and alpha test, fog, lighting, specular, depth
// test and depth write off.
void RenderFieldStep(const SFieldEnv& environment, const RECT* rect, bool effects = false);
