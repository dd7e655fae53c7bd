/*
 * Loads the frame's border metrics and its five images into globals, and offers small helpers for
 * toolkit pictures. The metrics are read into a buffer and decoded field by field, while each
 * image path is built from a base path and an index and loaded only if the file is found. A filled
 * image slot owns a reference, given up when the set is replaced or released.
 */
#include "engine/gui/GuiFrame.h"

#include <cstring>
#include <iterator>
#include <string>

#include "engine/gfx/D3DTexture.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/files/LittleEndian.h"
#include "engine/system/Log.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/ShellPath.h"

GuiFrameMetrics g_GuiFrameMetrics{};
D3DTexture* g_GuiFrameImages[5]{};

namespace {

bool g_metricsRead = false;

} // namespace

std::string NumberedImagePath(const char* path, int index)
{
    // The search starts at the file name, so a dot in a folder is not taken for the extension:
    // "a.b\frame" with index 2 gives "a.b\frame2".
    const char* dot = std::strrchr(PathFindFileNameA(path), '.');
    std::string numbered = path;
    numbered.insert(dot != nullptr ? static_cast<size_t>(dot - path) : numbered.size(), std::to_string(index));
    return numbered;
}

bool ParseGuiFrameMetrics(const void* data, size_t size, GuiFrameMetrics* out)
{
    *out = {};
    if (data == nullptr || size != kGuiFrameMetricsSize)
        return false;
    // The order here is the file's layout: entry i is read from byte 4 * i, so insetLeft comes
    // from byte 8 and downArrowY from byte 44. Reordering the list changes how existing files are
    // read.
    int32_t* fields[] = {&out->sideWidth, &out->topHeight, &out->insetLeft,  &out->insetTop,
                         &out->insetRight, &out->insetBottom, &out->scrollBarX, &out->scrollBarY,
                         &out->upArrowX,  &out->upArrowY,  &out->downArrowX, &out->downArrowY};
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = static_cast<int32_t>(LoadLE32(bytes + 4 * i));
    return true;
}

void LoadGuiFrameMetricsOnce()
{
    if (!g_metricsRead)
        LoadGuiFrameMetrics();
    // Set even when the load failed, so a missing file is not looked for again by this function.
    g_metricsRead = true;
}

void LoadGuiFrameMetrics()
{
    g_GuiFrameMetrics = {};
    const char* path = MakeDataPath(kAssetData, "frame");
    if (path == nullptr)
        return;
    FindRecord record;
    int fromArchive = 0;
    if (!FindDataFile(path, &record, &fromArchive))
        return;
    // One byte more than the metrics tells a longer file from an exact one
    // without reading all of it.
    uint8_t bytes[kGuiFrameMetricsSize + 1];
    DWORD size = 0;
    if (ReadDataFile(path, &size, sizeof bytes, bytes) == nullptr)
        return;
    if (!ParseGuiFrameMetrics(bytes, size, &g_GuiFrameMetrics))
        LogPrintf("%s: not %zu bytes; the border sizes come from the frame pictures", path, kGuiFrameMetricsSize);
}

void LoadFrameImageSet(const char* path, D3DTexture* (&images)[5])
{
    for (int i = 0; i < 5; ++i) {
        // The old image goes before the new one is looked up, so a slot whose file is missing ends
        // up null instead of keeping the previous set's picture.
        if (images[i] != nullptr)
            images[i]->Release();
        images[i] = nullptr;
        if (path == nullptr)
            continue;
        const std::string numbered = NumberedImagePath(path, i);
        FindRecord record;
        int fromArchive = 0;
        if (FindDataFile(numbered.c_str(), &record, &fromArchive))
            images[i] = LoadGuiPicture(numbered.c_str());
    }
}

int LoadGuiFrameImages(const char* path)
{
    LoadFrameImageSet(path, g_GuiFrameImages);
    return 1;
}

void ReleaseGuiFrameImages() { LoadFrameImageSet(nullptr, g_GuiFrameImages); }

D3DTexture* LoadGuiPicture(const char* path)
{
    D3DTexture* picture = nullptr;
    // Textures in the managed pool are restored by Direct3D after a device reset, so callers need
    // not reload them.
    D3D_LoadTexture(path, &picture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, 0);
    return picture;
}

D3DTexture* ShareGuiPicture(D3DTexture* picture)
{
    // The picture must not be null, and each share needs its own Release.
    ++picture->m_references;
    return picture;
}

SIZE GetGuiImageSize(const D3DTexture* image)
{
    if (image == nullptr)
        return {0, 0};
    return {static_cast<LONG>(image->m_imageWidth), static_cast<LONG>(image->m_imageHeight)};
}
