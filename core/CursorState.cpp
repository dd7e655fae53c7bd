/*
 * Keeps the wanted cursor kind apart from the kind last copied and redraws one small texture when
 * the two differ. SetCursorKind normally just records a wish; UpdateCursor carries it out, reading
 * the picture file on first use, creating the texture on demand and copying one cell into it. A
 * failed copy leaves the shown kind as it was, so the next call tries again.
 */
#include "core/CursorState.h"

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/system/Log.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/Memory.h"
#include "core/Disguise.h"

int g_CursorKind = 0;
int g_ShownCursorKind = 0;

namespace {

constexpr int kCellSize = 32;
constexpr int kForceApply = 4;

struct CursorPictures {
    void* file = nullptr; // "cursor.png" as read (LocalAlloc)
    DWORD fileSize = 0;
    bool fileTried = false;
    IDirect3DTexture9* texture = nullptr; // "SW Cursor": the shown cell
};
CursorPictures g_pictures;

int g_target[2] = {-1, -1};

bool LoadCursorFile()
{
    // The flag goes up before the read, so a missing file is looked for once and not again until
    // ReleaseCursorPictures clears it.
    if (!g_pictures.fileTried) {
        g_pictures.fileTried = true;
        g_pictures.file = ReadDataFile(MakeDataPath(kAssetPicture, "cursor.png"), &g_pictures.fileSize, 0, nullptr);
    }
    return g_pictures.file != nullptr;
}

bool CopyCell(int kind)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (g_pictures.texture == nullptr &&
        FAILED(device->CreateTexture(kCellSize, kCellSize, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED,
                                     &g_pictures.texture, nullptr)))
        return false;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(g_pictures.texture->GetSurfaceLevel(0, &surface)))
        return false;
    // The cells lie side by side in one row: kind 2 takes x from 64 to 96 and y from 0 to 32.
    const RECT cell{kind * kCellSize, 0, kind * kCellSize + kCellSize, kCellSize};
    const HRESULT result = D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, g_pictures.file,
                                                           g_pictures.fileSize, &cell, D3DX_FILTER_NONE, 0, nullptr);
    // GetSurfaceLevel added a reference, which is given back even when the load fails.
    surface->Release();
    return SUCCEEDED(result);
}

} // namespace

bool UpdateCursor()
{
    const int kind = IsBlackDisguiseUp() ? 0 : g_CursorKind;
    // With the shown kind at 4 the test fails even for an equal kind, which gets the picture
    // copied again.
    if (kind == g_ShownCursorKind && g_ShownCursorKind != kForceApply)
        return true;
    if (D3D_CurrentDevice() == nullptr)
        return false;
    if (!LoadCursorFile())
        return true;
    if (!CopyCell(kind)) {
        LogPrintf("UpdateCursor: cursor %d could not be set", kind);
        return false;
    }
    g_ShownCursorKind = kind;
    return true;
}

int GetCursorKind() { return g_CursorKind; }

void SetCursorKind(int kind)
{
    if (kind == kForceApply) {
        g_ShownCursorKind = kForceApply;
        UpdateCursor();
        return;
    }
    g_CursorKind = kind;
}

void SetCursorTarget(int x, int y)
{
    g_target[0] = x;
    g_target[1] = y;
}

POINT GetCursorTarget() { return {g_target[0], g_target[1]}; }

IDirect3DTexture9* CursorTexture() { return g_pictures.texture; }

void ReleaseCursorPictures()
{
    if (g_pictures.texture != nullptr)
        g_pictures.texture->Release();
    LocalFree(g_pictures.file);
    g_pictures = {};
    g_CursorKind = kForceApply;
    g_ShownCursorKind = kForceApply;
}
