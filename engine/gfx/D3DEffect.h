// Effects loaded from effect files, one of which is begun at a time.
#pragma once

#include <string>

#include "engine/gfx/DeviceResource.h"
#include "platform/d3dx9/D3DX9Effect.h"

class D3DEffect final : public DeviceResource {
public:
    D3DEffect() { g_EffectList.Add(this); }
    D3DEffect(const D3DEffect&) = delete;
    D3DEffect& operator=(const D3DEffect&) = delete;

    // Decrements; at 0 destroys the effect (ending it when it is begun).
    int Release();
    HRESULT Load(const char* path, DWORD flags, ID3DXEffectPool* pool);
    // Makes this the current effect, ending another one still begun.
    HRESULT Begin(UINT* passes, DWORD flags);
    HRESULT End();
    static D3DEffect* GetCurrent();

    const char* LogName() const { return m_name.empty() ? "(no name)" : m_name.c_str(); }

    void OnLostDevice() override;
    HRESULT OnResetDevice() override;
    void LogReportLine() const override;

    int m_references = 1;
    std::string m_fileName;
    std::string m_name;
    ID3DXEffect* m_effect = nullptr;

private:
    ~D3DEffect();
};

// The effect whose Begin is active, or null.
extern D3DEffect* g_CurrentEffect;

// A new effect from the file; effects are not shared.
HRESULT D3D_LoadEffect(D3DEffect** out, const char* path, DWORD flags, ID3DXEffectPool* pool);
// The first effect loaded from the path (case-insensitive); no reference is added.
D3DEffect* D3D_FindEffect(const char* path);
