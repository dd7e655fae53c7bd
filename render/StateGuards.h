// Scoped device-state setters: each reads the current value, sets its own,
// and writes the old value back when it goes out of scope. A guard whose
// read fails stays empty: it sets nothing and restores nothing.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

// The state type of an empty guard.
constexpr DWORD kEmptyGuard = 0x7FFFFFFF;

class RenderStateGuard {
public:
    RenderStateGuard(D3DRENDERSTATETYPE state, DWORD value) { Set(state, value); }
    ~RenderStateGuard();
    RenderStateGuard(const RenderStateGuard&) = delete;
    RenderStateGuard& operator=(const RenderStateGuard&) = delete;

    // The device's result, or D3DERR_INVALIDCALL when the read failed.
    HRESULT Set(D3DRENDERSTATETYPE state, DWORD value);

private:
    int32_t m_state = kEmptyGuard;
    DWORD m_previous = 0;
};

class TextureStageGuard {
public:
    TextureStageGuard(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) { Set(stage, type, value); }
    ~TextureStageGuard();
    TextureStageGuard(const TextureStageGuard&) = delete;
    TextureStageGuard& operator=(const TextureStageGuard&) = delete;

    HRESULT Set(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);

private:
    DWORD m_stage = 0;
    DWORD m_type = kEmptyGuard;
    DWORD m_previous = 0;
};

class SamplerStateGuard {
public:
    SamplerStateGuard(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) { Set(sampler, type, value); }
    ~SamplerStateGuard();
    SamplerStateGuard(const SamplerStateGuard&) = delete;
    SamplerStateGuard& operator=(const SamplerStateGuard&) = delete;

    HRESULT Set(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);

private:
    DWORD m_sampler = 0;
    DWORD m_type = kEmptyGuard;
    DWORD m_previous = 0;
};
