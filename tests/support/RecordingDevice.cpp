/*
 * Stands in for a Direct3D 9 device by keeping states in maps and logging calls in lists. Most
 * setters store the value for the matching getter and append a StateChange; transforms, viewport
 * and material are stored without a log entry, and clip planes are logged without being stored.
 * The draw methods all go through Record, which snapshots the stage 0 texture and the vertex
 * format as they stand at that moment. Vertex and index buffers are real memory objects that share
 * the device's lock counter, while other resource creation fails.
 */
#include "tests/support/RecordingDevice.h"

#include "tests/support/MemoryBuffers.h"

namespace {

// Returns a value-initialized result for a missing key, so an unset state reads as 0 and an unset
// texture as null. Unlike operator[], it adds no entry and works on a const map.
template <typename Map, typename Key>
typename Map::mapped_type Lookup(const Map& map, const Key& key)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : typename Map::mapped_type{};
}

} // namespace

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* out)
{
    *out = caps;
    return D3D_OK;
}

// Resources are beyond a recording: a test that needs them uses a real device.
HRESULT RecordingDevice::CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::CreateVertexBuffer(UINT size, DWORD, DWORD, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                                            HANDLE*)
{
    // Lets a test exercise the caller's path for failed allocation; out is left untouched.
    if (refuseBuffers)
        return D3DERR_OUTOFVIDEOMEMORY;
    *out = new MemoryVertexBuffer(size, pool, &bufferLocks);
    return D3D_OK;
}
HRESULT RecordingDevice::CreateIndexBuffer(UINT size, DWORD, D3DFORMAT, D3DPOOL pool, IDirect3DIndexBuffer9** out,
                                           HANDLE*)
{
    if (refuseBuffers)
        return D3DERR_OUTOFVIDEOMEMORY;
    *out = new MemoryIndexBuffer(size, pool, &bufferLocks);
    return D3D_OK;
}
HRESULT RecordingDevice::CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                            IDirect3DSurface9**, HANDLE*)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                                   IDirect3DSurface9**, HANDLE*)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, HANDLE*)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*,
                                     D3DTEXTUREFILTERTYPE)
{
    return D3DERR_INVALIDCALL;
}
HRESULT RecordingDevice::ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR)
{
    return D3DERR_INVALIDCALL;
}

// Copies the matrix, so the caller may reuse its own. No StateChange is added.
HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    m_transforms[state] = *matrix;
    return D3D_OK;
}

// A transform never set comes back as all zeros, not as the identity.
HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    *matrix = Lookup(m_transforms, static_cast<DWORD>(state));
    return D3D_OK;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* value)
{
    viewport = *value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* value)
{
    *value = viewport;
    return D3D_OK;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9* material)
{
    m_material = *material;
    return D3D_OK;
}

HRESULT RecordingDevice::GetMaterial(D3DMATERIAL9* material)
{
    *material = m_material;
    return D3D_OK;
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT9* light)
{
    // Replaces an earlier light at this index, whatever its enabled flag.
    m_lights[index] = *light;
    // emplace does nothing if the key exists, so redefining an enabled light leaves it enabled; a
    // new one starts disabled.
    m_lightEnabled.emplace(index, FALSE);
    // For lights the type field carries the light's kind, and the rest of the light is found
    // through GetLight.
    changes.push_back({StateChange::Light, index, light->Type, 0});
    return D3D_OK;
}

HRESULT RecordingDevice::GetLight(DWORD index, D3DLIGHT9* light)
{
    // Checked first because operator[] below would create an empty light for an unknown index.
    if (!m_lights.count(index))
        return D3DERR_INVALIDCALL;
    *light = m_lights[index];
    return D3D_OK;
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable)
{
    // Creates the flag even without a SetLight, after which GetLightEnable succeeds for this index
    // while GetLight still fails.
    m_lightEnabled[index] = enable;
    changes.push_back({StateChange::LightEnable, index, 0, static_cast<DWORD>(enable)});
    return D3D_OK;
}

HRESULT RecordingDevice::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!m_lightEnabled.count(index))
        return D3DERR_INVALIDCALL;
    *enable = m_lightEnabled[index];
    return D3D_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Stored and logged even if the value is unchanged, so redundant sets show up in changes.
    m_renderStates[state] = value;
    changes.push_back({StateChange::Render, 0, static_cast<DWORD>(state), value});
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    // Refusal affects this read only: SetRenderState still stores the value, and RenderState still
    // returns it to the test.
    if (m_refusedRenderStates.count(state))
        return D3DERR_INVALIDCALL;
    *value = RenderState(state);
    return D3D_OK;
}

DWORD RecordingDevice::RenderState(D3DRENDERSTATETYPE state) const
{
    return Lookup(m_renderStates, static_cast<DWORD>(state));
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    // Kept as a bare pointer without AddRef, so the texture must stay alive for as long as a test
    // follows it.
    m_textures[stage] = texture;
    // Logs the stage alone; the texture itself is read through GetTexture or from a later draw.
    changes.push_back({StateChange::Texture, stage, 0, 0});
    return D3D_OK;
}

HRESULT RecordingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    *texture = Lookup(m_textures, stage);
    return D3D_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Keyed by stage and type together, so the same state on two stages stays separate.
    m_stageStates[{stage, type}] = value;
    changes.push_back({StateChange::TextureStage, stage, static_cast<DWORD>(type), value});
    return D3D_OK;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    // The refusal is for this exact pair; the same type on another stage can still be read.
    if (m_refusedStageStates.count({stage, type}))
        return D3DERR_INVALIDCALL;
    *value = Lookup(m_stageStates, std::pair<DWORD, DWORD>(stage, type));
    return D3D_OK;
}

HRESULT RecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    m_samplerStates[{sampler, type}] = value;
    changes.push_back({StateChange::Sampler, sampler, static_cast<DWORD>(type), value});
    return D3D_OK;
}

HRESULT RecordingDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    // Leaves value untouched on refusal, so a caller that ignores the result keeps what it had
    // there.
    if (m_refusedSamplerStates.count({sampler, type}))
        return D3DERR_INVALIDCALL;
    *value = Lookup(m_samplerStates, std::pair<DWORD, DWORD>(sampler, type));
    return D3D_OK;
}

HRESULT RecordingDevice::SetFVF(DWORD fvf)
{
    m_fvf = fvf;
    changes.push_back({StateChange::Fvf, 0, 0, fvf});
    return D3D_OK;
}

HRESULT RecordingDevice::GetFVF(DWORD* fvf)
{
    *fvf = m_fvf;
    return D3D_OK;
}

// The plane's coefficients are dropped, and GetClipPlane refuses to answer.
HRESULT RecordingDevice::SetClipPlane(DWORD index, const float*)
{
    changes.push_back({StateChange::ClipPlane, index, 0, 0});
    return D3D_OK;
}

// Shared end of the four draw methods. Without vertices, the draw keeps a stride of 0 and an empty
// vertex list.
HRESULT RecordingDevice::Record(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT vertexCount,
                                UINT stride)
{
    Draw draw{type, primitiveCount, Lookup(m_textures, DWORD{0}), m_fvf, 0, {}};
    if (vertices != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        draw.stride = stride;
        // Copies the bytes, since user memory may be reused once the draw returns. The count is
        // widened before multiplying, to keep the product in size_t.
        draw.vertices.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);
    }
    draws.push_back(std::move(draw));
    return D3D_OK;
}

namespace {

// Gives the vertices a non-indexed draw consumes: 4 triangles take 12 as a list but 6 as a strip
// or fan, and 4 lines take 8 as a list but 5 as a strip.
UINT PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    switch (type) {
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    // What remains is one vertex for each primitive, as for a point list.
    default:
        return primitiveCount;
    }
}

} // namespace

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT, UINT primitiveCount)
{
    // The start vertex is not recorded, nor are vertices, as these would come from a bound buffer.
    return Record(type, primitiveCount);
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT, UINT, UINT, UINT, UINT primitiveCount)
{
    return Record(type, primitiveCount);
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                         UINT stride)
{
    return Record(type, primitiveCount, vertices, PrimitiveVertexCount(type, primitiveCount), stride);
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                                UINT primitiveCount, const void*, D3DFORMAT, const void* vertices,
                                                UINT stride)
{
    // Skips to the lowest vertex used, so index i is found at i - minIndex in the copy: with
    // minIndex 4 and stride 20, copying starts at byte 80. The indices themselves are not kept.
    return Record(type, primitiveCount, static_cast<const uint8_t*>(vertices) + minIndex * stride, vertexCount,
                  stride);
}
