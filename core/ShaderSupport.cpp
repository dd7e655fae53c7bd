#include "core/ShaderSupport.h"

#include "engine/gfx/D3DApplication.h"
#include "core/Settings.h"

namespace {

// The capabilities are those SetAdapter read; without a wrapper there are none.
bool ShadersAllowedAtLeast(DWORD D3DCAPS9::*version, DWORD wanted)
{
    return g_ShaderEnable != 0 && g_D3DApplication != nullptr && g_D3DApplication->m_caps.*version >= wanted;
}

} // namespace

bool IsVertexShader20() { return ShadersAllowedAtLeast(&D3DCAPS9::VertexShaderVersion, D3DVS_VERSION(2, 0)); }

bool IsPixelShader20() { return ShadersAllowedAtLeast(&D3DCAPS9::PixelShaderVersion, D3DPS_VERSION(2, 0)); }
