// D3DX image files and textures: reading pictures held in memory into
// textures and surfaces, copying between surfaces with a filter, and saving
// a surface as a picture file. Pictures are PNG, JPEG, BMP and TGA files,
// and DDS files with uncompressed 16- or 32-bit pixels.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Results.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFF;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFE;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFD);

// Filters (the low bits; D3DX_DEFAULT is D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER).
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// D3DXERR_INVALIDDATA for data that is no picture this layer reads (or one
// larger than a texture may be).
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// levels 0 or D3DX_DEFAULT make the full chain; width and height 0 or
// D3DX_DEFAULT mean 256, format 0 means A8R8G8B8.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// A texture of the picture: width and height 0 or a D3DX_DEFAULT value take
// the picture's, format 0 or D3DFMT_FROM_FILE the picture's; the picture is
// scaled to level 0 with the filter, and every further level made from the
// one above with the mip filter. A non-zero colour key turns pixels of that
// exact ARGB colour into transparent black. The palette is not used (every
// picture is read as true colour).
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture);

// Loads the source rectangle of the picture (null: all of it) into the
// destination rectangle of the surface (null: all of it), scaled with the
// filter; D3DX_FILTER_NONE copies unscaled and clips to the smaller size.
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* destination, const PALETTEENTRY* destPalette,
                                        const RECT* destRect, const void* data, UINT size, const RECT* sourceRect,
                                        DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo);

// Copies between two surfaces of any pools and of the formats the layer
// converts, with the same rectangle and filter rules.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destination, const PALETTEENTRY* destPalette,
                                   const RECT* destRect, IDirect3DSurface9* source, const PALETTEENTRY* sourcePalette,
                                   const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey);

// Writes the rectangle of the surface (null: all of it) as a BMP, JPEG, TGA
// or PNG file; the path is a game path.
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* sourceRect);
