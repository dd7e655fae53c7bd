// Screen planes: textured 2D shapes in screen space (pre-transformed
// vertices) with a position, pivot, scale, rotation and colour, showing a
// shared texture or a surface of their own, and an optional callback run
// once a frame. Every plane is in g_PlaneList; a device reset gives back
// the default-pool surfaces from their system-memory copies.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/DeviceResource.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Tex.h"

class D3DTexture;
class D3DPlane;

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct PlaneVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 1.0f;
    D3DCOLOR color = 0xFFFFFFFF;
    float u = 0.0f, v = 0.0f;
};
constexpr DWORD kPlaneVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Returns true to keep going; false is logged as a failed update.
using PlaneUpdateCallback = bool (*)(D3DPlane* plane, double elapsedSeconds, DWORD_PTR userData);

class D3DPlane : public DeviceResource {
public:
    // m_flags.
    static constexpr DWORD kHoldsTexture = 0x1;
    static constexpr DWORD kOwnsSurface = 0x2;
    static constexpr DWORD kHasVertexBuffer = 0x4;
    static constexpr DWORD kPositionDirty = 0x10000;
    static constexpr DWORD kColorDirty = 0x20000;
    static constexpr DWORD kAlphaDirty = 0x40000;
    static constexpr DWORD kUpdatePending = 0x80000;
    static constexpr DWORD kDrawnByDrawPlanes = 0x100000;
    static constexpr DWORD kMadeEmptyTexture = 0x200000;

    D3DPlane();
    D3DPlane(const D3DPlane&) = delete;
    D3DPlane& operator=(const D3DPlane&) = delete;

    // Decrements; at 0 destroys the plane (a derived one too). Returns the
    // remaining count.
    int Release();
    // A copy of the name; null clears it.
    HRESULT SetName(const char* name);
    // The name (null when none), also copied into the buffer when both exist;
    // the buffer must hold it.
    const char* GetName(char* buffer) const;

    // Keeps a copy of the vertices and makes a vertex buffer for them.
    HRESULT CreateVB(D3DPRIMITIVETYPE type, const PlaneVertex* vertices, int count, DWORD usage, D3DPOOL pool);
    HRESULT ReleaseVB();
    // 1 when the plane has no vertex buffer, else 0 with the copy and count.
    int GetVertices(PlaneVertex** vertices, int* count);
    // Writes the vertex buffer from the copy: everything when full, else
    // what the dirty flags name.
    HRESULT Transform(bool full);
    int Refresh();
    HRESULT Draw();
    HRESULT Update(double elapsedSeconds);

    HRESULT SetTexture(D3DTexture* texture);
    HRESULT CreateTexture(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT LoadTexture(const char* path, DWORD options, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT CreateSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);
    HRESULT LoadSurface(const char* path, const RECT* sourceRect, const RECT* destRect, D3DFORMAT format,
                        D3DPOOL pool);
    HRESULT RestoreSurface();
    HRESULT UpdateSurface(const RECT* sourceRect, const POINT* destPoint);

    void OnLostDevice() override;
    HRESULT OnResetDevice() override;
    void LogReportLine() const override;

    int m_references = 1;
    DWORD m_flags = 0;
    std::string m_name;
    IDirect3DSurface9* m_surface = nullptr;
    IDirect3DSurface9* m_systemSurface = nullptr;
    PALETTEENTRY m_palette[256] = {};
    D3DPRIMITIVETYPE m_primitiveType = D3DPT_POINTLIST;
    std::vector<PlaneVertex> m_vertices; // as given, before the transform
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    int m_vertexCount = 0;
    D3DTexture* m_texture = nullptr;
    D3DPOOL m_surfacePool = D3DPOOL_DEFAULT;
    PlaneUpdateCallback m_update = nullptr;
    DWORD_PTR m_userData = 0;
    float m_x = 0.0f, m_y = 0.0f, m_z = 0.0f;
    int m_width = 0, m_height = 0;
    float m_pivotX = 0.0f, m_pivotY = 0.0f;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    D3DCOLOR m_color = 0xFFFFFFFF;
    DWORD m_textureFilter = 0;
    D3DBLEND m_sourceBlend = D3DBLEND_SRCALPHA;
    D3DBLEND m_destBlend = D3DBLEND_INVSRCALPHA;
    int m_spare = 0;

protected:
    virtual ~D3DPlane();

private:
    void ReleaseSurfaces();
    void ReleaseTextureAndVertices();
    // A 4-vertex strip from (left, top) to (right, bottom) over the texels
    // (0, 0)-(u, v), in system memory.
    HRESULT CreateQuad(float left, float top, float right, float bottom, float u, float v);
    void NameAfter(const char* path);
};

HRESULT D3D_CreateVertexPlane(D3DPRIMITIVETYPE type, const PlaneVertex* vertices, int count, D3DPlane** out,
                              DWORD usage, D3DPOOL pool);
// The rectangle of the texture (null: all of level 0), half-pixel aligned.
HRESULT D3D_CreateTexturePlane(D3DTexture* texture, D3DPlane** out, const RECT* sourceRect, DWORD usage,
                               D3DPOOL pool);
HRESULT D3D_CreateSurfacePlane(UINT width, UINT height, D3DPlane** out, D3DFORMAT format, D3DPOOL pool);
HRESULT D3D_LoadPlane(const char* path, D3DPlane** out, BOOL asTexture, DWORD options, DWORD usage,
                      D3DFORMAT format, D3DPOOL pool);
// Runs every plane's callback once; callbacks may create and release planes.
void D3D_UpdatePlanes(double elapsedSeconds);
// Draws the planes marked kDrawnByDrawPlanes, in list order, alpha-blended.
void D3D_DrawPlanes();
