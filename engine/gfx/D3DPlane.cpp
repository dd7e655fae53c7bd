/*
 * Draws flat sets of vertices with a texture, and keeps off-screen surfaces that can be filled
 * from image files. The untransformed vertices stay in memory; Transform writes their placed and
 * coloured form to the vertex buffer, in full on creation and later when Draw finds dirty flags. A
 * surface in the default pool has a twin in system memory, from which it is rebuilt after a device
 * reset. Constructor and destructor keep g_PlaneList up to date, and the update and draw passes
 * walk that list under g_GraphicsLock.
 */
#include "engine/gfx/D3DPlane.h"

#include <cstring>
#include <new>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFormatName.h"
#include "engine/gfx/D3DReport.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/files/DataFile.h"
#include "engine/gfx/DeviceFormat.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "platform/win32/Memory.h"
#include "platform/win32/ShellPath.h"

namespace {

// The parts of the vertex buffer that may be out of date; Transform clears all three together.
constexpr DWORD kDirtyFlags = D3DPlane::kPositionDirty | D3DPlane::kColorDirty | D3DPlane::kAlphaDirty;


// The pointer is cleared as well, so a second release does nothing and later null tests can be
// relied on.
template <class Interface>
void ReleaseInterface(Interface*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// The number of primitives the vertices of that type make.
UINT PrimitiveCount(D3DPRIMITIVETYPE type, int vertices)
{
    // Vertices left over in a list are dropped: 7 make 2 triangles. Strips and fans, the default
    // case, give two fewer than their vertices, so the 4 of a quad make 2. The tests for short
    // strips keep a negative number from turning into a huge unsigned one.
    switch (type) {
    case D3DPT_POINTLIST: return static_cast<UINT>(vertices);
    case D3DPT_LINELIST: return static_cast<UINT>(vertices / 2);
    case D3DPT_LINESTRIP: return vertices > 1 ? static_cast<UINT>(vertices - 1) : 0;
    case D3DPT_TRIANGLELIST: return static_cast<UINT>(vertices / 3);
    default: return vertices > 2 ? static_cast<UINT>(vertices - 2) : 0;
    }
}

// A new plane for the creation functions; null when there is no memory.
D3DPlane* NewPlane() { return new (std::nothrow) D3DPlane(); }

} // namespace

// The list does not keep a plane alive: it is still listed when its destructor runs, which takes
// it off.
D3DPlane::D3DPlane() { g_PlaneList.Add(this); }

D3DPlane::~D3DPlane()
{
    // Keeps the plane from vanishing while another thread walks the list. An update callback that
    // releases a plane arrives here with D3D_UpdatePlanes already holding the lock, so the lock
    // must let the same thread enter again.
    ScopedLock lock(g_GraphicsLock);
    ReleaseSurfaces();
    ReleaseTextureAndVertices();
    m_flags &= ~(kHoldsTexture | kOwnsSurface | kHasVertexBuffer);
    g_PlaneList.Remove(this);
}

int D3DPlane::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const int left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3DPlane::SetName(const char* name)
{
    m_name = name != nullptr ? name : "";
    return S_OK;
}

// An unnamed plane gives null and leaves the buffer untouched. Otherwise the buffer must have room
// for the name and its terminator. The pointer returned leads into the plane's own string and does
// not outlast a renaming.
const char* D3DPlane::GetName(char* buffer) const
{
    if (m_name.empty())
        return nullptr;
    if (buffer != nullptr)
        std::memcpy(buffer, m_name.c_str(), m_name.size() + 1);
    return m_name.c_str();
}

void D3DPlane::ReleaseSurfaces()
{
    ReleaseInterface(m_surface);
    ReleaseInterface(m_systemSurface);
    m_flags &= ~kOwnsSurface;
}

void D3DPlane::ReleaseTextureAndVertices()
{
    if (m_texture != nullptr)
        m_texture->Release();
    m_texture = nullptr;
    m_flags &= ~kHoldsTexture;
    ReleaseVB();
}

// A name set earlier wins; only an unnamed plane takes the file's name, without its folders.
void D3DPlane::NameAfter(const char* path)
{
    if (m_name.empty())
        m_name = PathFindFileNameA(path);
}

// The old buffer goes first, so after a failure the plane has no vertices and Draw passes over it.
// The new buffer is not filled here but by the full Transform at the end, which needs the vertices
// and count stored just before it.
HRESULT D3DPlane::CreateVB(D3DPRIMITIVETYPE type, const PlaneVertex* vertices, int count, DWORD usage, D3DPOOL pool)
{
    ReleaseVB();
    IDirect3DDevice9* device = D3D_CurrentDevice();
    HRESULT result = device != nullptr ? D3D_OK : E_FAIL;
    if (SUCCEEDED(result) && (count <= 0 || vertices == nullptr))
        result = D3DERR_INVALIDCALL;
    if (SUCCEEDED(result))
        result = device->CreateVertexBuffer(static_cast<UINT>(count) * sizeof(PlaneVertex), usage, kPlaneVertexFvf,
                                            pool, &m_vertexBuffer, nullptr);
    if (FAILED(result))
        return LogFailure("D3DPlane::CreateVB", result);
    // Kept because Transform always starts from the untouched vertices; working from the buffer
    // would add up rounding errors and apply each movement twice.
    m_vertices.assign(vertices, vertices + count);
    m_flags |= kHasVertexBuffer;
    m_primitiveType = type;
    m_vertexCount = count;
    return Transform(true);
}

HRESULT D3DPlane::ReleaseVB()
{
    ReleaseInterface(m_vertexBuffer);
    m_vertices.clear();
    m_vertexCount = 0;
    m_flags &= ~kHasVertexBuffer;
    return 0;
}

// Returns 0, or 1 when there is no vertex buffer. The pointer leads to the untransformed vertices,
// so changes made through it show only after Refresh, and it is no longer valid once CreateVB or
// ReleaseVB has run.
int D3DPlane::GetVertices(PlaneVertex** vertices, int* count)
{
    if (m_vertexBuffer == nullptr)
        return 1;
    if (vertices != nullptr)
        *vertices = m_vertices.data();
    if (count != nullptr)
        *count = m_vertexCount;
    return 0;
}

// Rewrites the vertex buffer from m_vertices. With full set every field is written; otherwise only
// what the dirty flags name, and the other fields keep what an earlier pass wrote.
HRESULT D3DPlane::Transform(bool full)
{
    if (m_vertexBuffer == nullptr)
        return LogFailure("D3DPlane::Transform", E_FAIL);
    // Pivot to the origin, mirror, scale, rotate, then to the position
    // moved half a pixel so that texels meet pixel centres.
    D3DXMATRIX m, step;
    D3DXMatrixTranslation(&m, -m_pivotX, -m_pivotY, 0.0f);
    // Half turns about Y and X mirror; written exactly, as sin(pi) in
    // floats would leave depth noise that clipping may catch.
    if (m_scaleX < 0.0f)
        m *= *D3DXMatrixScaling(&step, -1.0f, 1.0f, -1.0f);
    if (m_scaleY < 0.0f)
        m *= *D3DXMatrixScaling(&step, 1.0f, -1.0f, -1.0f);
    // The mirroring above has used up the sign, so only the size is left to apply. For a scale of
    // -2, an x of 10 first becomes -10 and then -20.
    m *= *D3DXMatrixScaling(&step, m_scaleX < 0.0f ? -m_scaleX : m_scaleX, m_scaleY < 0.0f ? -m_scaleY : m_scaleY,
                            1.0f);
    m *= *D3DXMatrixRotationZ(&step, m_rotation);
    m *= *D3DXMatrixTranslation(&step, m_x - 0.5f, m_y - 0.5f, m_z);

    void* locked = nullptr;
    // An offset and size of 0 lock the whole buffer.
    const HRESULT result = m_vertexBuffer->Lock(0, 0, &locked, 0);
    if (FAILED(result))
        return LogFailure("D3DPlane::Transform", result);
    auto* out = static_cast<PlaneVertex*>(locked);
    for (int i = 0; i < m_vertexCount; ++i) {
        const PlaneVertex& in = m_vertices[static_cast<size_t>(i)];
        if (full) {
            out[i].rhw = in.rhw;
            out[i].color = in.color;
            out[i].u = in.u;
            out[i].v = in.v;
        }
        if (full || (m_flags & kPositionDirty)) {
            const D3DXVECTOR2 point(in.x, in.y);
            D3DXVECTOR4 moved;
            // The point is taken as (x, y, 0, 1), so without mirroring, scaling or rotation only
            // the two shifts count. With the pivot at (32, 32) and the position at (100, 50), the
            // corner (64, 0) lands on 64 - 32 + 99.5 = 131.5 and 0 - 32 + 49.5 = 17.5. The depth
            // comes out as m_z for every vertex.
            D3DXVec2Transform(&moved, &point, &m);
            out[i].x = moved.x;
            out[i].y = moved.y;
            out[i].z = moved.z;
        }
        if (m_flags & kColorDirty)
            out[i].color = m_color;
        // Red, green and blue come from the stored vertex and only the alpha from m_color:
        // 0xFF203040 with an m_color of 0x80FFFFFF gives 0x80203040.
        if (m_flags & kAlphaDirty)
            out[i].color = (in.color & 0x00FFFFFF) | (m_color & 0xFF000000);
    }
    m_vertexBuffer->Unlock();
    // Cleared only after the buffer is written. When the lock fails the flags remain, and the next
    // Draw tries again.
    m_flags &= ~kDirtyFlags;
    return D3D_OK;
}

// Carries changes made to the stored vertices, as through GetVertices, into the buffer. It gives 1
// when there is no buffer to write.
int D3DPlane::Refresh()
{
    if (m_vertexBuffer == nullptr)
        return 1;
    m_flags |= kDirtyFlags;
    Transform(true);
    return 0;
}

HRESULT D3DPlane::Draw()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr || m_vertexBuffer == nullptr)
        return D3D_OK; // nothing to draw
    // Changes are gathered in the flags and written once here, however many were made since the
    // last drawing.
    if (m_flags & kDirtyFlags)
        Transform(false);
    // A filter of 0 leaves the sampler as the device has it.
    if (m_textureFilter != 0) {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, m_textureFilter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, m_textureFilter);
    }
    // Set for each plane, replacing the factors chosen by D3D_DrawPlanes or by the plane before.
    // Blending itself is not switched on here, so a caller drawing a single plane must see to
    // that.
    device->SetRenderState(D3DRS_SRCBLEND, m_sourceBlend);
    device->SetRenderState(D3DRS_DESTBLEND, m_destBlend);
    HRESULT result = device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(PlaneVertex));
    if (SUCCEEDED(result))
        result = device->SetFVF(kPlaneVertexFvf);
    if (SUCCEEDED(result))
        result = D3D_SetTexture(g_D3DApplication, 0, m_texture);
    if (SUCCEEDED(result))
        result = device->DrawPrimitive(m_primitiveType, 0, PrimitiveCount(m_primitiveType, m_vertexCount));
    if (FAILED(result))
        LogFailure("D3DPlane::Draw", result);
    return result;
}

HRESULT D3DPlane::Update(double elapsedSeconds)
{
    // A plane without a callback succeeds; a callback that returns false is logged and reported as
    // a failure.
    if (m_update != nullptr && !m_update(this, elapsedSeconds, m_userData))
        return LogFailure("D3DPlane::Update", E_FAIL);
    return 0;
}

HRESULT D3DPlane::SetTexture(D3DTexture* texture)
{
    ReleaseSurfaces();
    // The new reference is taken before the old one is given up. Setting the texture the plane
    // already holds would otherwise let its count reach zero in between.
    if (texture != nullptr)
        ++texture->m_references;
    if (m_texture != nullptr)
        m_texture->Release();
    m_texture = texture;
    if (texture != nullptr)
        m_flags |= kHoldsTexture;
    else
        m_flags &= ~kHoldsTexture;
    return 0;
}

// Corners run top left, top right, bottom left, bottom right, the order a strip needs to cover the
// rectangle with two triangles. Only the far edges get u and v; the near ones keep the values a
// new PlaneVertex starts with.
HRESULT D3DPlane::CreateQuad(float left, float top, float right, float bottom, float u, float v)
{
    PlaneVertex quad[4];
    quad[0].x = quad[2].x = left;
    quad[1].x = quad[3].x = right;
    quad[0].y = quad[1].y = top;
    quad[2].y = quad[3].y = bottom;
    quad[1].u = quad[3].u = u;
    quad[2].v = quad[3].v = v;
    return CreateVB(D3DPT_TRIANGLESTRIP, quad, 4, 0, D3DPOOL_SYSTEMMEM);
}

HRESULT D3DPlane::CreateTexture(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool)
{
    ReleaseTextureAndVertices();
    HRESULT result = D3D_CreateTexture(&m_texture, width, height, usage, format, pool);
    if (SUCCEEDED(result)) {
        m_flags |= kHoldsTexture | kMadeEmptyTexture;
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // The texture may be larger than what was asked for, so u and v end where the wanted part
        // ends: 100 texels in a texture 128 wide give u = 0.78125.
        result = CreateQuad(0.0f, 0.0f, w, h, w / static_cast<float>(m_texture->m_width),
                            h / static_cast<float>(m_texture->m_height));
    }
    if (FAILED(result))
        LogFailure("D3DPlane::CreateTexture", result);
    return result;
}

HRESULT D3DPlane::LoadTexture(const char* path, DWORD options, DWORD usage, D3DFORMAT format, D3DPOOL pool)
{
    ReleaseTextureAndVertices();
    HRESULT result = D3D_LoadTexture(path, &m_texture, options, usage, format, pool, D3DX_FILTER_NONE, 0);
    if (SUCCEEDED(result)) {
        m_flags |= kHoldsTexture;
        NameAfter(path);
        // The transform moves the quad half a pixel; the quad itself starts
        // at 0 so that texels land on pixels.
        const float w = static_cast<float>(m_texture->m_usedWidth);
        const float h = static_cast<float>(m_texture->m_usedHeight);
        // Only the used part of the texture is shown, at one unit to a texel: a picture 240 wide
        // in a texture of 256 makes a quad 240 wide with u ending at 0.9375.
        result = CreateQuad(0.0f, 0.0f, w, h, w / static_cast<float>(m_texture->m_width),
                            h / static_cast<float>(m_texture->m_height));
        m_width = m_texture->m_usedWidth;
        m_height = m_texture->m_usedHeight;
        m_surfacePool = pool;
    }
    if (FAILED(result))
        LogFailure("D3DPlane::LoadTexture", result);
    return result;
}

HRESULT D3DPlane::CreateSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
{
    ReleaseSurfaces();
    IDirect3DDevice9* device = D3D_CurrentDevice();
    HRESULT result = device != nullptr ? D3D_OK : E_FAIL;
    if (SUCCEEDED(result))
        result = device->CreateOffscreenPlainSurface(width, height, format, pool, &m_surface, nullptr);
    // The contents of the default pool are lost when the device is, so a second surface in system
    // memory keeps the picture. LoadSurface writes to it and UpdateSurface copies it across.
    if (SUCCEEDED(result) && pool == D3DPOOL_DEFAULT)
        result = device->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, &m_systemSurface,
                                                     nullptr);
    // Should the second surface fail, the first is released too, so a default pool surface is not
    // left without its twin.
    if (FAILED(result)) {
        ReleaseSurfaces();
        return LogFailure("D3DPlane::CreateSurface", result);
    }
    m_flags |= kOwnsSurface;
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_surfacePool = pool;
    return D3D_OK;
}

// Reads a picture into the surface, creating one of the picture's size when there is none. An
// existing surface is kept and drawn into, with the two rectangles choosing the part read and the
// place written.
HRESULT D3DPlane::LoadSurface(const char* path, const RECT* sourceRect, const RECT* destRect, D3DFORMAT format,
                              D3DPOOL pool)
{
    DWORD size = 0;
    void* data = ReadDataFile(path, &size, 0, nullptr);
    HRESULT result = data != nullptr ? D3D_OK : E_FAIL;
    if (pool == D3DPOOL_MANAGED)
        pool = D3DPOOL_DEFAULT; // kept in system memory for resets instead
    if (SUCCEEDED(result) && m_surface == nullptr) {
        D3DXIMAGE_INFO info;
        result = D3DXGetImageInfoFromFileInMemory(data, size, &info);
        // An unknown format means the file's own, which ChooseDeviceFormat may then replace, as it
        // is given the address of the format.
        if (SUCCEEDED(result) && format == D3DFMT_UNKNOWN)
            format = info.Format;
        if (SUCCEEDED(result))
            result = ChooseDeviceFormat(D3DRTYPE_SURFACE, &format);
        if (SUCCEEDED(result))
            result = CreateSurface(info.Width, info.Height, format, pool);
    }
    if (SUCCEEDED(result)) {
        // With a twin, the picture goes there first and is copied to the drawn surface below, so
        // both hold the same pixels and a reset can bring them back.
        IDirect3DSurface9* target = m_systemSurface != nullptr ? m_systemSurface : m_surface;
        result = D3DXLoadSurfaceFromFileInMemory(target, m_palette, destRect, data, size, sourceRect,
                                                 D3DX_FILTER_NONE, 0, nullptr);
    }
    if (SUCCEEDED(result) && m_systemSurface != nullptr)
        result = UpdateSurface(nullptr, nullptr);
    if (SUCCEEDED(result))
        NameAfter(path);
    // Reached on success and failure alike, so the file's data is freed once on every path;
    // LocalFree accepts null.
    LocalFree(data);
    // Any failure drops the surfaces, even one that existed before the call.
    if (FAILED(result)) {
        ReleaseSurfaces();
        LogFailure("D3DPlane::LoadSurface", result);
    }
    return result;
}

HRESULT D3DPlane::RestoreSurface()
{
    // Only the default pool loses its contents with the device; surfaces in the other pools need
    // no work.
    if (m_surfacePool != D3DPOOL_DEFAULT)
        return D3D_OK;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    HRESULT result = device != nullptr && m_systemSurface != nullptr ? D3D_OK : E_FAIL;
    // OnLostDevice has released the surface, so it is made again with the size and format of its
    // twin before the pixels are copied.
    if (SUCCEEDED(result) && m_surface == nullptr) {
        D3DSURFACE_DESC desc;
        m_systemSurface->GetDesc(&desc);
        result = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_DEFAULT,
                                                     &m_surface, nullptr);
    }
    if (SUCCEEDED(result))
        result = UpdateSurface(nullptr, nullptr);
    if (FAILED(result))
        LogFailure("D3DPlane::RestoreSurface", result);
    return result;
}

// Direct3D copies this way only from system memory to the default pool, which is just how
// CreateSurface pairs the two. Null for both arguments copies the whole surface to the top left
// corner.
HRESULT D3DPlane::UpdateSurface(const RECT* sourceRect, const POINT* destPoint)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr || m_systemSurface == nullptr || m_surface == nullptr)
        return E_FAIL;
    return device->UpdateSurface(m_systemSurface, sourceRect, m_surface, destPoint);
}

// Direct3D refuses to reset a device while default pool resources exist. The twin and kOwnsSurface
// stay, and from these OnResetDevice knows that there is a surface to rebuild.
void D3DPlane::OnLostDevice()
{
    if ((m_flags & kOwnsSurface) && m_surfacePool == D3DPOOL_DEFAULT)
        ReleaseInterface(m_surface);
}

HRESULT D3DPlane::OnResetDevice()
{
    return (m_flags & kOwnsSurface) && m_systemSurface != nullptr ? RestoreSurface() : D3D_OK;
}

void D3DPlane::LogReportLine() const
{
    const unsigned address = static_cast<unsigned>(reinterpret_cast<uintptr_t>(this));
    const char* name = m_name.empty() ? "(no name)" : m_name.c_str();
    if (m_flags & kOwnsSurface) {
        // Zeroed because the surface can be missing between a lost device and its reset; the line
        // then shows zeros.
        D3DSURFACE_DESC desc{};
        if (m_surface != nullptr)
            m_surface->GetDesc(&desc);
        LogSurfaceReportLine(this, m_references, desc.Width, desc.Height, desc.Pool, desc.Format, name);
    } else if (m_vertexBuffer != nullptr) {
        D3DVERTEXBUFFER_DESC desc{};
        m_vertexBuffer->GetDesc(&desc);
        LogPrintf("%08x   %3d   %7d FVF   %-11s   ->%08x          %s", address, m_references, m_vertexCount,
                  D3D_GetPoolName(desc.Pool), static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_texture)), name);
    } else {
        LogPrintf("%08x   %3d   Empty plane.                                    %s", address, m_references, name);
    }
}

HRESULT D3D_CreateVertexPlane(D3DPRIMITIVETYPE type, const PlaneVertex* vertices, int count, D3DPlane** out,
                              DWORD usage, D3DPOOL pool)
{
    *out = NewPlane();
    if (*out == nullptr)
        return E_OUTOFMEMORY;
    // When this step fails, the plane is still in *out and still on the list, so the caller must
    // release it in either case.
    return (*out)->CreateVB(type, vertices, count, usage, pool);
}

HRESULT D3D_CreateTexturePlane(D3DTexture* texture, D3DPlane** out, const RECT* sourceRect, DWORD usage,
                               D3DPOOL pool)
{
    *out = nullptr;
    // Tested before a plane is made, so here the caller gets null and has nothing to release.
    if (texture == nullptr)
        return LogFailure("D3DPlane::CreateVB", D3DERR_INVALIDCALL);
    *out = NewPlane();
    if (*out == nullptr)
        return E_OUTOFMEMORY;
    const RECT whole = {0, 0, texture->m_width, texture->m_height};
    const RECT& area = sourceRect != nullptr ? *sourceRect : whole;
    const float width = static_cast<float>(texture->m_width);
    const float height = static_cast<float>(texture->m_height);
    PlaneVertex quad[4];
    // Bit 0 of the index picks the right edge and bit 1 the bottom, giving the strip order of
    // CreateQuad. For an area from 32 to 64 in a texture 128 wide, x runs from 0 to 32 and u from
    // 0.25 to 0.5.
    for (int i = 0; i < 4; ++i) {
        const bool right = (i & 1) != 0;
        const bool bottom = (i & 2) != 0;
        quad[i].x = static_cast<float>(right ? area.right - area.left : 0);
        quad[i].y = static_cast<float>(bottom ? area.bottom - area.top : 0);
        quad[i].u = static_cast<float>(right ? area.right : area.left) / width;
        quad[i].v = static_cast<float>(bottom ? area.bottom : area.top) / height;
    }
    // The texture is attached whatever the result, so even a plane without vertices holds a
    // reference until it is released.
    const HRESULT result = (*out)->CreateVB(D3DPT_TRIANGLESTRIP, quad, 4, usage, pool);
    (*out)->SetTexture(texture);
    return result;
}

HRESULT D3D_CreateSurfacePlane(UINT width, UINT height, D3DPlane** out, D3DFORMAT format, D3DPOOL pool)
{
    *out = NewPlane();
    if (*out == nullptr)
        return E_OUTOFMEMORY;
    return (*out)->CreateSurface(width, height, format, pool);
}

HRESULT D3D_LoadPlane(const char* path, D3DPlane** out, BOOL asTexture, DWORD options, DWORD usage,
                      D3DFORMAT format, D3DPOOL pool)
{
    *out = NewPlane();
    if (*out == nullptr)
        return E_OUTOFMEMORY;
    // As a texture the plane gets a quad and can be drawn; as a surface it has no vertices, and
    // Draw passes over it.
    if (asTexture)
        return (*out)->LoadTexture(path, options, usage, format, pool);
    return (*out)->LoadSurface(path, nullptr, nullptr, format, pool);
}

void D3D_UpdatePlanes(double elapsedSeconds)
{
    ScopedLock lock(g_GraphicsLock);
    // Planes are marked first and called afterwards, so one created by a callback is not marked
    // and waits for the next update, and each marked plane is called at most once.
    for (int i = 0; i < g_PlaneList.Count(); ++i) {
        if (g_PlaneList[i]->m_update != nullptr)
            g_PlaneList[i]->m_flags |= D3DPlane::kUpdatePending;
    }
    // Callbacks may create and release planes (their own too), so the search
    // starts again from the head after every call.
    for (;;) {
        D3DPlane* next = nullptr;
        for (int i = 0; i < g_PlaneList.Count() && next == nullptr; ++i) {
            if (g_PlaneList[i]->m_flags & D3DPlane::kUpdatePending)
                next = g_PlaneList[i];
        }
        if (next == nullptr)
            break;
        // Cleared before the call, because the callback may release the plane and it must not be
        // touched afterwards. It also lets the search end.
        next->m_flags &= ~D3DPlane::kUpdatePending;
        next->Update(elapsedSeconds);
    }
}

void D3D_DrawPlanes()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    ScopedLock lock(g_GraphicsLock);
    // Draw sets the blend factors of each plane but relies on blending being on already.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Planes are drawn in list order, so where they overlap a later one is blended over an earlier
    // one.
    for (int i = 0; i < g_PlaneList.Count(); ++i) {
        if (g_PlaneList[i]->m_flags & D3DPlane::kDrawnByDrawPlanes)
            g_PlaneList[i]->Draw();
    }
}
