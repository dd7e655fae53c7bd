/*
 * Loads D3DX effects from data files, counts references to them and tracks the current one in
 * g_CurrentEffect. An effect stays in g_EffectList from construction to destruction, which is how
 * device resets and D3D_FindEffect reach it. g_GraphicsLock guards changes of the current effect;
 * because the destructor and Begin call End while holding it, the same thread must be able to take
 * it again.
 */
#include "engine/gfx/D3DEffect.h"

#include <cstdint>
#include <new>

#include "engine/gfx/D3DApplication.h"
#include "engine/files/DataFile.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"
#include "platform/win32/Memory.h"
#include "platform/win32/ShellPath.h"
#include "platform/win32/Strings.h"

D3DEffect* g_CurrentEffect = nullptr;

D3DEffect::~D3DEffect()
{
    // Held until the effect has left the list, so that D3D_FindEffect cannot meet a half-destroyed
    // one. End comes before the D3DX release because it still calls m_effect.
    ScopedLock lock(g_GraphicsLock);
    if (g_CurrentEffect == this) {
        LogPrintf("%s: %s", "D3DEffect::destructor", LogName());
        End();
    }
    if (m_effect != nullptr)
        m_effect->Release();
    g_EffectList.Remove(this);
}

int D3DEffect::Release()
{
    // The count is copied because the object, with m_references, is gone after the delete.
    const int left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3DEffect::Load(const char* path, DWORD flags, ID3DXEffectPool* pool)
{
    if (m_effect != nullptr)
        m_effect->Release();
    m_effect = nullptr;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    DWORD size = 0;
    void* data = device != nullptr ? ReadDataFile(path, &size, 0, nullptr) : nullptr;
    // Missing data counts as E_OUTOFMEMORY whatever stopped the read; E_FAIL means there was no
    // device.
    if (data == nullptr)
        return LogFailure("D3DEffect::Load", device != nullptr ? E_OUTOFMEMORY : E_FAIL);
    ID3DXBuffer* errors = nullptr;
    const HRESULT result = D3DXCreateEffect(device, data, size, nullptr, nullptr, flags | D3DXSHADER_SKIPVALIDATION,
                                            pool, &m_effect, &errors);
    LocalFree(data);
    // The buffer can hold warnings after a successful build too, so it is logged before the result
    // is tested.
    if (errors != nullptr) {
        LogPrintf("%s: %s", path, static_cast<const char*>(errors->GetBufferPointer()));
        errors->Release();
    }
    if (FAILED(result))
        return LogFailure("D3DEffect::Load", result);
    m_fileName = path;
    // A name set earlier survives a reload; otherwise "fx\glow.fx" gives "glow.fx".
    if (m_name.empty())
        m_name = PathFindFileNameA(path);
    return result;
}

HRESULT D3DEffect::Begin(UINT* passes, DWORD flags)
{
    ScopedLock lock(g_GraphicsLock);
    if (g_CurrentEffect != nullptr && g_CurrentEffect != this) {
        LogPrintf("%s: %s", "D3DEffect::Begin", g_CurrentEffect->LogName());
        g_CurrentEffect->End();
    }
    g_CurrentEffect = this;
    return m_effect != nullptr ? m_effect->Begin(passes, flags) : E_FAIL;
}

HRESULT D3DEffect::End()
{
    ScopedLock lock(g_GraphicsLock);
    if (g_CurrentEffect == this)
        g_CurrentEffect = nullptr;
    return m_effect != nullptr ? m_effect->End() : E_FAIL;
}

D3DEffect* D3DEffect::GetCurrent() { return g_CurrentEffect; }

void D3DEffect::OnLostDevice()
{
    if (m_effect != nullptr)
        m_effect->OnLostDevice();
}

HRESULT D3DEffect::OnResetDevice()
{
    if (m_effect != nullptr)
        m_effect->OnResetDevice();
    return D3D_OK;
}

void D3DEffect::LogReportLine() const
{
    D3DXEFFECT_DESC desc{};
    if (m_effect != nullptr)
        m_effect->GetDesc(&desc);
    LogPrintf("%08x   %3d   %4d   %4d   %4d   %-25s  %s", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
              m_references, desc.Parameters, desc.Techniques, desc.Functions,
              desc.Creator != nullptr ? desc.Creator : "null", LogName());
}

HRESULT D3D_LoadEffect(D3DEffect** out, const char* path, DWORD flags, ID3DXEffectPool* pool)
{
    *out = nullptr;
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return E_FAIL;
    auto* effect = new (std::nothrow) D3DEffect();
    if (effect == nullptr)
        return E_OUTOFMEMORY;
    const HRESULT result = effect->Load(path, flags, pool);
    if (FAILED(result)) {
        // The single reference drops to 0 here, which destroys the effect and takes it off the
        // list; the destructor is private, so a plain delete would not compile.
        effect->Release();
        return result;
    }
    *out = effect;
    return result;
}

D3DEffect* D3D_FindEffect(const char* path)
{
    ScopedLock lock(g_GraphicsLock);
    for (int i = 0; i < g_EffectList.Count(); ++i) {
        // The whole stored path is compared, so two spellings of one file's path do not match.
        if (lstrcmpiA(g_EffectList[i]->m_fileName.c_str(), path) == 0)
            return g_EffectList[i];
    }
    return nullptr;
}
