/*
 * Holds one shared set of pictures and the label font in a single struct. Acquiring fills only the
 * members that are null, and releasing drops the references and resets the struct. No users are
 * counted here, so the caller has to pair the two calls with its first and last unit.
 */
#include "dungeon/unit/UnitResources.h"

#include <cstring>

#include "core/Settings.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "render/TextureFormat.h"

namespace {

UnitResources g_resources;

constexpr int kLabelGlyphTexture = 512;

D3DTexture* LoadPicture(const char* name)
{
    const char* path = MakeDataPath(kAssetPicture, name);
    D3DTexture* texture = nullptr;
    if (path == nullptr ||
        FAILED(D3D_LoadTexture(path, &texture, 0, 0, ChooseTextureFormat(path), D3DPOOL_MANAGED, 1, 0)))
        return nullptr;
    return texture;
}

} // namespace

void AcquireUnitResources()
{
    if (g_resources.shadow == nullptr)
        g_resources.shadow = LoadPicture("battle\\shadow");
    if (g_resources.badStatus == nullptr)
        g_resources.badStatus = LoadPicture("battle\\bad-status");
    if (g_resources.font == nullptr) {
        LOGFONTA font{};
        font.lfHeight = g_ScreenHeight / 50;
        font.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
        if (FAILED(D3D_CreateFont(&g_resources.font, &font, kLabelGlyphTexture, 0)))
            g_resources.font = nullptr;
        // Integer division: a screen 1080 high gives 21. The height is stored even if the font
        // could not be created.
        g_resources.fontHeight = font.lfHeight;
    }
}

void ReleaseUnitResources()
{
    if (g_resources.shadow != nullptr)
        g_resources.shadow->Release();
    if (g_resources.badStatus != nullptr)
        g_resources.badStatus->Release();
    if (g_resources.font != nullptr)
        g_resources.font->Release();
    // Nulling the pointers makes a second release harmless and lets the next acquire load again.
    g_resources = UnitResources{};
}

const UnitResources& GetUnitResources() { return g_resources; }
