/*
 * Copies the current device's back buffer into an RGBA image and writes that as a PNG, logging a
 * line and returning false at the first step that fails.
 */
#include "shell/HeadlessScreenshot.h"

#include "engine/gfx/D3DApplication.h"
#include "engine/system/Log.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "platform/dxerr/DxErr.h"

bool WriteBackBufferPng(const std::string& path)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr) {
        LogPrintf("WriteBackBufferPng: there is no Direct3D device to read the frame from");
        return false;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    platform::RgbaImage image;
    if (SUCCEEDED(result)) {
        result = platform::d3d9::CaptureSurface(device, backBuffer, &image);
        // GetBackBuffer added a reference, so it is given back whether or not the capture worked;
        // the capture's own result is checked afterwards.
        backBuffer->Release();
    }
    if (FAILED(result)) {
        LogPrintf("WriteBackBufferPng: %s", DXGetErrorString(result));
        return false;
    }
    if (!platform::WritePngFile(path, image)) {
        LogPrintf("WriteBackBufferPng: the picture could not be written");
        return false;
    }
    return true;
}
