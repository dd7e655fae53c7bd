/*
 * Saves a surface as an image file, filling in whatever the caller leaves open. TakeScreenshot
 * settles the format first, because a generated name takes its extension from it, then the
 * surface, then the path, which MakeScreenshotPath supplies when no name is given. Failures are
 * only logged and returned; telling the player is a separate call to ShowScreenshotFailure.
 */
#include "shell/Screenshot.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/MessageBox.h"
#include "core/DialogMode.h"
#include "core/Settings.h"

namespace {

// Indexed by the format number, which is also cast to D3DXIMAGE_FILEFORMAT when saving, so the
// order must match that enumeration.
constexpr const char* kExtensions[] = {".bmp", ".jpg", ".tga", ".png"};
constexpr int kMaxSuffix = 999;

// Releases the surface it took from the device.
struct RenderTarget {
    IDirect3DSurface9* surface = nullptr;
    ~RenderTarget()
    {
        if (surface != nullptr)
            surface->Release();
    }
};

} // namespace

std::string MakeScreenshotPath(const SYSTEMTIME& time, DWORD format)
{
    if (format >= std::size(kExtensions))
        return {};
    char stem[MAX_PATH];
    std::snprintf(stem, sizeof stem, "%s\\%02d%02d%02d_%02d%02d%02d", MakeDataPath(kAssetUserFile, "ss"), time.wYear % 100,
                  time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    std::string path = std::string(stem) + kExtensions[format];
    // Screenshots of the same second share a stem. When the plain name and "_2" both exist, the
    // loop goes on to "_3" and stops there if that is free.
    for (int suffix = 2; FindDataFile(path.c_str(), nullptr, nullptr) && suffix <= kMaxSuffix; ++suffix)
        path = std::string(stem) + "_" + std::to_string(suffix) + kExtensions[format];
    return path;
}

void ShowScreenshotFailure(HWND owner)
{
    SetDialogMode(true);
    MessageBoxA(owner,
                "スクリーンショットを保存できませんでした。\r\n"
                "保存先のフォルダの空き容量と書き込みの権限を確認してください。",
                "エラー", MB_OK | MB_ICONERROR);
    SetDialogMode(false);
}

bool TakeScreenshot(IDirect3DSurface9* surface, char* name, DWORD format)
{
    if (format == kCaptureFormatSetting)
        format = static_cast<DWORD>(g_CaptureFormat);
    // Filled only when the caller passes no surface. GetRenderTarget adds a reference, which the
    // destructor drops on every way out; a caller's own surface is never released here.
    RenderTarget target;
    if (surface == nullptr) {
        IDirect3DDevice9* device = D3D_CurrentDevice();
        if (device == nullptr || FAILED(device->GetRenderTarget(0, &target.surface)))
            return false;
        surface = target.surface;
    }
    std::string path;
    if (name != nullptr && name[0] != '\0') {
        path = name;
    } else {
        SYSTEMTIME now;
        GetLocalTime(&now);
        path = MakeScreenshotPath(now, format);
    }
    // The path is empty when MakeScreenshotPath refused the format; the range test catches a bad
    // format that came with a caller's own name.
    if (path.empty() || format >= std::size(kExtensions)) {
        LogPrintf("TakeScreenshot: unknown format %lu", static_cast<unsigned long>(format));
        return false;
    }
    // The writer makes the folders and leaves nothing behind when it fails.
    if (FAILED(D3DXSaveSurfaceToFileA(path.c_str(), static_cast<D3DXIMAGE_FILEFORMAT>(format), surface, nullptr,
                                      nullptr))) {
        LogPrintf("TakeScreenshot: cannot save %s", path.c_str());
        return false;
    }
    // Only an empty buffer receives the path; a name the caller chose is left alone. strncpy adds
    // no terminator when it fills its count, so the last byte is set by hand.
    if (name != nullptr && name[0] == '\0') {
        std::strncpy(name, path.c_str(), MAX_PATH - 1);
        name[MAX_PATH - 1] = '\0';
    }
    return true;
}
