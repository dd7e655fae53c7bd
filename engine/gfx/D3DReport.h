// The graphics reports of the log: display mode, video memory and the
// registered resources.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"

// Report sections of D3D_LogResources.
constexpr DWORD kReportMemory = 0x1;
constexpr DWORD kReportTextures = 0x4;
constexpr DWORD kReportPlanes = 0x8;
constexpr DWORD kReportEffects = 0x80;
constexpr DWORD kReportSurfaces = 0x100;

// Video-memory kinds of D3D_GetVideoMemory.
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
constexpr DWORD DDSCAPS_NONLOCALVIDMEM = 0x20000000;

void D3D_LogDisplayMode();
void D3D_LogResources(DWORD flags);
HRESULT D3D_GetVideoMemory(DWORD caps, uint64_t* total, uint64_t* free);
void D3D_LogVideoMemory(DWORD caps, const char* label);

// The report line shared by textures, surfaces and planes that show a surface.
void LogSurfaceReportLine(const void* object, int references, UINT width, UINT height, D3DPOOL pool,
                          D3DFORMAT format, const char* name);
