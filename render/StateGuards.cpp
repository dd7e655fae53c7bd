/*
 * Three guards that share one pattern for render, texture stage and sampler states. Set reads the
 * current value, records what it belongs to and then writes the new one; the destructor writes the
 * saved value back. Guards on the same state must end in reverse order of creation, as nested
 * scopes do. The device is looked up again at the end, and nothing is restored if there is none.
 */
#include "render/StateGuards.h"

#include "engine/gfx/D3DApplication.h"

HRESULT RenderStateGuard::Set(D3DRENDERSTATETYPE state, DWORD value)
{
    // Emptied before the read, so that a failure leaves the destructor nothing to restore.
    m_state = kEmptyGuard;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr || FAILED(device->GetRenderState(state, &m_previous)))
        return D3DERR_INVALIDCALL;
    // Recorded before the write, so the old value is written back even if the write reports a
    // failure.
    m_state = state;
    return device->SetRenderState(state, value);
}

RenderStateGuard::~RenderStateGuard()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (m_state != static_cast<int32_t>(kEmptyGuard) && device != nullptr)
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(m_state), m_previous);
}

HRESULT TextureStageGuard::Set(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    m_type = kEmptyGuard;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr || FAILED(device->GetTextureStageState(stage, type, &m_previous)))
        return D3DERR_INVALIDCALL;
    m_stage = stage;
    m_type = type;
    return device->SetTextureStageState(stage, type, value);
}

TextureStageGuard::~TextureStageGuard()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    // The type alone marks an empty guard; m_stage has meaning only once m_type is set.
    if (m_type != kEmptyGuard && device != nullptr)
        device->SetTextureStageState(m_stage, static_cast<D3DTEXTURESTAGESTATETYPE>(m_type), m_previous);
}

HRESULT SamplerStateGuard::Set(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    m_type = kEmptyGuard;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr || FAILED(device->GetSamplerState(sampler, type, &m_previous)))
        return D3DERR_INVALIDCALL;
    m_sampler = sampler;
    m_type = type;
    return device->SetSamplerState(sampler, type, value);
}

SamplerStateGuard::~SamplerStateGuard()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (m_type != kEmptyGuard && device != nullptr)
        device->SetSamplerState(m_sampler, static_cast<D3DSAMPLERSTATETYPE>(m_type), m_previous);
}
