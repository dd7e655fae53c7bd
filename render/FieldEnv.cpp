/*
 * Builds the default environment and lets a map's file overwrite parts of it. The aspect is taken
 * once, at construction, so a later change of screen size does not reach an existing object.
 */
#include "render/FieldEnv.h"

#include <cfloat>

#include "engine/files/DataPath.h"
#include "render/FieldExtend.h"
#include "core/Settings.h"

SFieldEnv g_FieldEnv;

float ScreenAspect()
{
    // Before the settings are read (g_FieldEnv is built at start-up) the
    // screen is the 800 x 600 design screen.
    if (g_ScreenWidth <= 0 || g_ScreenHeight <= 0)
        return 800.0f / 600.0f;
    return static_cast<float>(g_ScreenWidth) / static_cast<float>(g_ScreenHeight);
}

SFieldEnv::SFieldEnv()
    : cameraPositionMin{-FLT_MAX, -FLT_MAX, -FLT_MAX}, cameraPositionMax{FLT_MAX, FLT_MAX, FLT_MAX},
      aspect(ScreenAspect()), light{}
{
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.7f, 0.7f, 0.7f, 1.0f};
    light.Direction = {1.0f, 1.0f, 1.0f};
}

bool SFieldEnv::Load(const char* path)
{
    FindRecord record;
    int fromArchive = 0;
    if (!FindDataFile(path, &record, &fromArchive))
        return false;
    // The loader writes straight into this object, so keys the file leaves out keep their present
    // values.
    CFieldExtend loader(this);
    return loader.Load(path);
}
