// What this Direct3D 9 layer offers beyond Direct3D's own interfaces: the
// window backend tells it the desktop's mode, and tests (or a display-mode
// change) put a device into a lost state or take formats away.
#pragma once

#include "platform/d3d9/D3D9.h"

namespace platform::d3d9 {

// The mode GetAdapterDisplayMode reports and the largest one the adapter
// lists. Headless runs keep 1920 x 1080 at 60 Hz in X8R8G8B8.
void SetDesktopDisplayMode(UINT width, UINT height, UINT refreshRate);

// What TestCooperativeLevel answers from now on: D3DERR_DEVICELOST (Reset
// fails and nothing is drawn), D3DERR_DEVICENOTRESET (Reset will succeed) or
// D3D_OK. A successful Reset returns to D3D_OK.
HRESULT SetCooperativeLevel(IDirect3DDevice9* device, HRESULT level);

// Makes CheckDeviceFormat refuse the format for textures and surfaces, as
// hardware without it does (tests of format fall-backs); false offers it
// again.
void SetFormatRefused(D3DFORMAT format, bool refused);

} // namespace platform::d3d9
