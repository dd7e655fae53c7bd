// Setting and reading the device's states. A call that repeats the current
// value returns at once; a change marks what the next draw must redo.
#include <cstring>

#include "platform/d3d9/gl/Buffers.h"
#include "platform/d3d9/gl/Device.h"
#include "platform/d3d9/gl/MatrixMath.h"
#include "platform/d3d9/gl/Surface.h"
#include "platform/d3d9/gl/Texture.h"
#include "platform/d3d9/gl/VertexDeclaration.h"
#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {
namespace {

// Lights may be numbered freely; beyond this a number is refused rather
// than grown into.
constexpr DWORD kMaxLightIndex = 4096;

// Compares bits, not numbers: 0.0f and -0.0f count as different, which costs only a needless
// update, while a NaN equals an identical NaN. D3DMATRIX is sixteen floats with no padding to
// upset the comparison.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

D3DMATRIX IdentityMatrix()
{
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    return identity;
}

} // namespace

// Sorts a changed render state into the work it causes. Bits in m_dirty name pieces of pipeline
// state to apply again or a shader key to work out again, while a counter in m_versions marks a
// group of values as newer than before. A state added to the wrong case would keep its old effect
// until something else marks the right one.
void Device::MarkRenderStateDirty(DWORD state)
{
    switch (state) {
    case D3DRS_ZENABLE: case D3DRS_ZWRITEENABLE: case D3DRS_ZFUNC:
    case D3DRS_STENCILENABLE: case D3DRS_STENCILFAIL: case D3DRS_STENCILZFAIL: case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC: case D3DRS_STENCILREF: case D3DRS_STENCILMASK: case D3DRS_STENCILWRITEMASK:
    case D3DRS_TWOSIDEDSTENCILMODE: case D3DRS_CCW_STENCILFAIL: case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS: case D3DRS_CCW_STENCILFUNC:
        m_dirty |= kDirtyDepthStencil;
        break;
    case D3DRS_ALPHABLENDENABLE: case D3DRS_SRCBLEND: case D3DRS_DESTBLEND: case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE: case D3DRS_SRCBLENDALPHA: case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA: case D3DRS_BLENDFACTOR:
        m_dirty |= kDirtyBlend;
        break;
    case D3DRS_CULLMODE: case D3DRS_FILLMODE: case D3DRS_DEPTHBIAS: case D3DRS_SLOPESCALEDEPTHBIAS:
    case D3DRS_SCISSORTESTENABLE:
        m_dirty |= kDirtyRaster;
        break;
    // Only the mask of target 0 has a case; the masks for targets 1 to 3 reach the default, in
    // keeping with SetRenderTarget, which accepts a single target.
    case D3DRS_COLORWRITEENABLE:
        m_dirty |= kDirtyColorMask;
        break;
    // These select which calculations are done rather than supply numbers to them, so they affect
    // the shader key and not a value group.
    case D3DRS_LIGHTING: case D3DRS_SPECULARENABLE: case D3DRS_FOGENABLE: case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE: case D3DRS_RANGEFOGENABLE: case D3DRS_SHADEMODE: case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER: case D3DRS_NORMALIZENORMALS: case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE: case D3DRS_AMBIENTMATERIALSOURCE: case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_CLIPPLANEENABLE:
        m_dirty |= kDirtyShaderKey;
        break;
    case D3DRS_ALPHATESTENABLE: case D3DRS_ALPHAFUNC:
        // Generated shaders test in code; effect programs read a uniform.
        m_dirty |= kDirtyShaderKey;
        ++m_versions[kGroupAlphaTest];
        break;
    case D3DRS_ALPHAREF: case D3DRS_TEXTUREFACTOR:
        ++m_versions[kGroupStageValues];
        break;
    // Fog colour, start, end and density are plain values: changing them bumps the fog group and
    // leaves the shader key alone, unlike the fog modes above.
    case D3DRS_FOGCOLOR: case D3DRS_FOGSTART: case D3DRS_FOGEND: case D3DRS_FOGDENSITY:
        ++m_versions[kGroupFog];
        break;
    // The global ambient colour shares the material's group, so SetMaterial and this state bump
    // the same counter.
    case D3DRS_AMBIENT:
        ++m_versions[kGroupMaterial];
        break;
    // Other states are still stored by SetRenderState and can be read back, but mark nothing for
    // the next draw.
    default:
        break;
    }
}

// The value is stored before the marking, and only a real change gets that far, so an application
// that repeats its states on each draw causes no extra work.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= kD3DRenderStateCount)
        return D3DERR_INVALIDCALL;
    // The reference lets one lookup serve both the comparison and the store; it is valid only
    // because the index was checked above.
    DWORD& current = m_state.renderStates[state];
    if (current == value)
        return D3D_OK;
    current = value;
    MarkRenderStateDirty(state);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= kD3DRenderStateCount || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = m_state.renderStates[state];
    return D3D_OK;
}

// Both indices are checked because they address a nested array: the stage picks the row and the
// type picks the entry within it.
HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kD3DMaxTextureStages || type >= kD3DTextureStageStateCount)
        return D3DERR_INVALIDCALL;
    DWORD& current = m_state.stageStates[stage][type];
    if (current == value)
        return D3D_OK;
    current = value;
    // The per-stage constant is only a number, so it bumps the value group. The other stage
    // states, such as operations and arguments, go into the shader key.
    if (type == D3DTSS_CONSTANT)
        ++m_versions[kGroupStageValues];
    else
        m_dirty |= kDirtyShaderKey;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kD3DMaxTextureStages || type >= kD3DTextureStageStateCount || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = m_state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kD3DMaxSamplers || type >= kD3DSamplerStateCount)
        return D3DERR_INVALIDCALL;
    DWORD& current = m_state.samplerStates[sampler][type];
    if (current == value)
        return D3D_OK;
    current = value;
    // One bit per sampler, so a change to sampler 3 sets 0x8 and leaves the others unmarked. The
    // shift requires sampler numbers below 32.
    m_dirtySamplers |= 1u << sampler;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= kD3DMaxSamplers || type >= kD3DSamplerStateCount || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = m_state.samplerStates[sampler][type];
    return D3D_OK;
}

// Puts a texture into a slot, or empties the slot when texture is null. The slot takes one Bind
// when an object enters and one Unbind when it leaves, and the two must stay paired.
HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= kD3DMaxSamplers)
        return D3DERR_INVALIDCALL;
    Texture*& slot = m_textures[stage];
    if (static_cast<IDirect3DBaseTexture9*>(slot) == texture)
        return D3D_OK;
    // The cast yields null both for a null argument and for an object that is not a Texture, so
    // the next test has to look at the argument too. A foreign object is refused before any state
    // changes.
    auto* ours = dynamic_cast<Texture*>(texture);
    if (texture != nullptr && ours == nullptr)
        return D3DERR_INVALIDCALL;
    // Only a switch between empty and filled marks the shader key. Replacing one texture with
    // another leaves it alone and sets just the slot's bit in m_dirtyTextures. The test must run
    // while slot still holds the old pointer.
    if ((ours == nullptr) != (slot == nullptr))
        m_dirty |= kDirtyShaderKey;
    if (ours != nullptr)
        ours->Bind();
    if (slot != nullptr)
        slot->Unbind();
    slot = ours;
    m_dirtyTextures |= 1u << stage;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= kD3DMaxSamplers || texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = m_textures[stage];
    // The caller receives its own reference and must release it. An empty slot is not an error: it
    // gives a null pointer and D3D_OK.
    if (*texture != nullptr)
        (*texture)->AddRef();
    return D3D_OK;
}

// Picks the stored matrix by state, returns if nothing changed, and otherwise marks whatever is
// derived from that matrix. A state outside the supported ones is accepted and dropped.
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    D3DMATRIX* target = nullptr;
    if (state == D3DTS_WORLD)
        target = &m_state.world;
    else if (state == D3DTS_VIEW)
        target = &m_state.view;
    else if (state == D3DTS_PROJECTION)
        target = &m_state.projection;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        target = &m_state.textureMatrices[state - D3DTS_TEXTURE0];
    else
        return D3D_OK; // vertex-blend matrices: no vertex blending is offered
    if (SameMatrix(*target, *matrix))
        return D3D_OK;
    // A zero _34 means the projection yields a constant w, as an orthographic one does; a
    // perspective matrix usually has 1 or -1 there. Going from 0 to 1 marks the key, while 1 to -1
    // does not. The old matrix is needed here, so this must precede the copy.
    if (state == D3DTS_PROJECTION && (target->_34 == 0.0f) != (matrix->_34 == 0.0f))
        m_dirty |= kDirtyShaderKey; // table fog changes between depth and distance
    *target = *matrix;
    // A view change bumps the lights group as well as the transforms group below, so light values
    // that depend on the view are renewed even though no light was set.
    if (state == D3DTS_VIEW)
        ++m_versions[kGroupLights];
    if (state == D3DTS_WORLD)
        ++m_versions[kGroupClipPlanes]; // they reach the shader in object space
    // Texture matrices have a counter of their own, so animating one does not make the world, view
    // and projection values count as changed.
    ++m_versions[state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7 ? kGroupTextureMatrices : kGroupTransforms];
    return D3D_OK;
}

// Mirrors the choices in SetTransform. A state that is not stored reads as identity, so the caller
// gets a defined matrix even for one whose setting was dropped.
HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        *matrix = m_state.world;
    else if (state == D3DTS_VIEW)
        *matrix = m_state.view;
    else if (state == D3DTS_PROJECTION)
        *matrix = m_state.projection;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        *matrix = m_state.textureMatrices[state - D3DTS_TEXTURE0];
    else
        *matrix = IdentityMatrix();
    return D3D_OK;
}

// Built from GetTransform and SetTransform, so it inherits the comparison and the marking. For an
// unsupported state it multiplies by identity and the result is then dropped, still with D3D_OK.
HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    D3DMATRIX current;
    GetTransform(state, &current);
    // The argument is the left operand and the stored matrix the right one; matrix products do not
    // commute, so swapping them would change the result.
    const D3DMATRIX product = Multiply(*matrix, current);
    return SetTransform(state, &product);
}

// The area must be non-empty and lie inside the current render target. With a target 640 wide, X
// 600 and Width 40 pass, while Width 41 is refused. The target is read without a null check, so
// one must be set before this call.
HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > m_renderTarget->Width() ||
        viewport->Y + viewport->Height > m_renderTarget->Height() || viewport->MinZ < 0.0f || viewport->MaxZ > 1.0f)
        return D3DERR_INVALIDCALL;
    if (std::memcmp(&m_state.viewport, viewport, sizeof *viewport) == 0)
        return D3D_OK;
    m_state.viewport = *viewport;
    m_dirty |= kDirtyViewport;
    // The dirty bit and the counter serve different needs: the bit asks for the viewport to be
    // applied again, the counter marks the values derived from it as out of date.
    ++m_versions[kGroupViewport];
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

// Stores the rectangle without comparing it or checking it against the target, so each call with a
// valid pointer marks the scissor dirty.
HRESULT Device::SetScissorRect(const RECT* rect)
{
    if (rect == nullptr)
        return D3DERR_INVALIDCALL;
    m_state.scissor = *rect;
    m_dirty |= kDirtyScissor;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect)
{
    if (rect == nullptr)
        return D3DERR_INVALIDCALL;
    *rect = m_state.scissor;
    return D3D_OK;
}

// The same bytewise comparison as for matrices, so setting an equal material leaves the counter
// alone.
HRESULT Device::SetMaterial(const D3DMATERIAL9* material)
{
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    if (std::memcmp(&m_state.material, material, sizeof *material) != 0) {
        m_state.material = *material;
        ++m_versions[kGroupMaterial];
    }
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material)
{
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    *material = m_state.material;
    return D3D_OK;
}

// Stores a light without turning it on; LightEnable does that. The index and type are checked
// first, so a refused call neither grows the list nor alters a light.
HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (light == nullptr || index >= kMaxLightIndex || light->Type < D3DLIGHT_POINT ||
        light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    // The list grows to reach the index: setting light 5 in an empty list makes six slots, with 0
    // to 4 holding disabled default lights. Growing may move the slots, so the reference below is
    // taken only afterwards.
    if (index >= m_state.lights.size())
        m_state.lights.resize(index + 1, LightSlot{DefaultLight(), false});
    LightSlot& slot = m_state.lights[index];
    // Changing the type of an enabled light, say from point to spot, marks the shader key; new
    // colours or positions do not. The old type is needed, so this runs before the slot is
    // overwritten.
    if (slot.enabled && slot.light.Type != light->Type)
        m_dirty |= kDirtyShaderKey;
    slot.light = *light;
    m_activeLights = FindActiveLights(m_state); // the slots may have moved
    // A disabled light has no effect on drawing, so its new values need no marking until
    // LightEnable turns it on.
    if (slot.enabled)
        ++m_versions[kGroupLights];
    return D3D_OK;
}

// Does not grow the list: a number beyond the last slot is an error here. A slot that was only
// filled in on the way to a higher number returns the default light.
HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light)
{
    if (light == nullptr || index >= m_state.lights.size())
        return D3DERR_INVALIDCALL;
    *light = m_state.lights[index].light;
    return D3D_OK;
}

// Enabling a number that was never set gives it a slot with DefaultLight, as Direct3D expects, so
// the light shines with those values.
HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    if (index >= kMaxLightIndex)
        return D3DERR_INVALIDCALL;
    if (index >= m_state.lights.size())
        m_state.lights.resize(index + 1, LightSlot{DefaultLight(), false});
    LightSlot& slot = m_state.lights[index];
    if (slot.enabled == (enable != FALSE))
        return D3D_OK;
    slot.enabled = enable != FALSE;
    m_activeLights = FindActiveLights(m_state);
    // Switching a light changes both which lights the shader must handle and which values it is
    // fed, so the key and the lights group are both marked.
    m_dirty |= kDirtyShaderKey;
    ++m_versions[kGroupLights];
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    if (enable == nullptr || index >= m_state.lights.size())
        return D3DERR_INVALIDCALL;
    *enable = m_state.lights[index].enabled ? TRUE : FALSE;
    return D3D_OK;
}

// Reads exactly four floats from plane, the size of the stored array. Which planes are in use is a
// separate matter, held in D3DRS_CLIPPLANEENABLE.
HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    if (index >= kD3DMaxUserClipPlanes || plane == nullptr)
        return D3DERR_INVALIDCALL;
    std::array<float, 4>& current = m_state.clipPlanes[index];
    if (std::memcmp(current.data(), plane, sizeof current) != 0) {
        std::memcpy(current.data(), plane, sizeof current);
        ++m_versions[kGroupClipPlanes];
    }
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (index >= kD3DMaxUserClipPlanes || plane == nullptr)
        return D3DERR_INVALIDCALL;
    std::memcpy(plane, m_state.clipPlanes[index].data(), sizeof m_state.clipPlanes[index]);
    return D3D_OK;
}

// Slot 0 must hold a valid target, so null is refused there; this keeps m_renderTarget usable by
// SetViewport and GetRenderTarget, which dereference it unchecked. The surface needs a GL texture
// behind it and a colour format that can be rendered to.
HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* target)
{
    if (index > 0)
        return target == nullptr ? D3D_OK : D3DERR_INVALIDCALL; // one render target only
    auto* surface = dynamic_cast<Surface*>(target);
    if (surface == nullptr || surface->GlTexture() == 0 || surface->Info().depth ||
        !surface->Info().renderTarget)
        return D3DERR_INVALIDCALL;
    // For a level of a texture, the format test above is not enough: the texture must also have
    // been created with the render target usage, which the description reports.
    if (surface->GetKind() == Surface::Kind::kTextureLevel) {
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        if ((desc.Usage & D3DUSAGE_RENDERTARGET) == 0)
            return D3DERR_INVALIDCALL;
    }
    // Only a different surface moves the binding and marks the framebuffer. The viewport and
    // scissor reset below runs even when the same surface is set again.
    if (surface != m_renderTarget) {
        surface->Bind();
        m_renderTarget->Unbind();
        m_renderTarget = surface;
        m_dirty |= kDirtyFramebuffer | kDirtyColorMask;
    }
    // A new render target resets the viewport and scissor to its whole area.
    m_state.viewport = {0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    m_state.scissor = {0, 0, static_cast<LONG>(surface->Width()), static_cast<LONG>(surface->Height())};
    // The reset writes m_state directly, not through SetViewport and SetScissorRect, so it has to
    // repeat their marking. An application that wants a smaller viewport must set it after the
    // target.
    m_dirty |= kDirtyViewport | kDirtyScissor;
    ++m_versions[kGroupViewport];
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** target)
{
    if (target == nullptr)
        return D3DERR_INVALIDCALL;
    // Higher slots are always empty, so the out pointer is cleared and the answer is not found
    // rather than an invalid call.
    if (index > 0) {
        *target = nullptr;
        return D3DERR_NOTFOUND;
    }
    m_renderTarget->AddRef();
    *target = m_renderTarget;
    return D3D_OK;
}

// Null is valid here and detaches the depth buffer, unlike the colour target. Any other argument
// must be a Surface with a depth format.
HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* target)
{
    auto* surface = dynamic_cast<Surface*>(target);
    if (target != nullptr && (surface == nullptr || !surface->Info().depth))
        return D3DERR_INVALIDCALL;
    if (surface == m_depthStencil)
        return D3D_OK;
    if (surface != nullptr)
        surface->Bind();
    if (m_depthStencil != nullptr)
        m_depthStencil->Unbind();
    m_depthStencil = surface;
    // The depth buffer is part of the framebuffer, and the depth-stencil and raster state are
    // marked for reapplying along with it.
    m_dirty |= kDirtyFramebuffer | kDirtyDepthStencil | kDirtyRaster;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** target)
{
    if (target == nullptr)
        return D3DERR_INVALIDCALL;
    *target = m_depthStencil;
    // The out pointer has already been set to null at this point, so a caller that ignores the
    // result still sees no surface.
    if (m_depthStencil == nullptr)
        return D3DERR_NOTFOUND;
    m_depthStencil->AddRef();
    return D3D_OK;
}

// A declaration and an FVF code are two ways to describe vertices, and only one holds at a time:
// this call clears the FVF, and SetFVF drops the declaration.
HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    auto* ours = dynamic_cast<VertexDeclaration*>(declaration);
    if (declaration != nullptr && ours == nullptr)
        return D3DERR_INVALIDCALL;
    m_fvf = 0;
    m_fvfLayout = nullptr;
    if (ours == m_declaration)
        return D3D_OK;
    if (ours != nullptr)
        ours->Bind();
    if (m_declaration != nullptr)
        m_declaration->Unbind();
    m_declaration = ours;
    // The layout affects how the buffers are read and also the shader key, so both are marked.
    m_dirty |= kDirtyVertexInput | kDirtyShaderKey;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (declaration == nullptr)
        return D3DERR_INVALIDCALL;
    *declaration = m_declaration;
    if (m_declaration != nullptr)
        m_declaration->AddRef();
    return D3D_OK;
}

// Describes vertices by an FVF code, whose layout is worked out once and then kept in
// m_fvfLayouts. A code of 0 leaves no layout at all.
HRESULT Device::SetFVF(DWORD fvf)
{
    // The code alone does not settle it. With a declaration set, m_fvf is 0, so SetFVF(0) matches
    // the code but must still go on to drop the declaration.
    if (fvf == m_fvf && m_declaration == nullptr)
        return D3D_OK;
    const VertexLayout* layout = nullptr;
    if (fvf != 0) {
        auto found = m_fvfLayouts.find(fvf);
        if (found == m_fvfLayouts.end()) {
            VertexLayout made;
            // A code that cannot be turned into a layout returns before the declaration or the
            // current FVF is touched, and is not cached.
            if (!LayoutFromFvf(fvf, &made))
                return D3DERR_INVALIDCALL;
            found = m_fvfLayouts.emplace(fvf, std::move(made)).first;
        }
        // m_fvfLayout points into the map, so the entry in use must not be erased or moved while
        // it is current.
        layout = &found->second;
    }
    if (m_declaration != nullptr) {
        m_declaration->Unbind();
        m_declaration = nullptr;
    }
    m_fvf = fvf;
    m_fvfLayout = layout;
    m_dirty |= kDirtyVertexInput | kDirtyShaderKey;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (fvf == nullptr)
        return D3DERR_INVALIDCALL;
    *fvf = m_fvf;
    return D3D_OK;
}

// Sets buffer, offset and stride as one unit; a difference in any of them counts as a change. A
// null buffer empties the stream.
HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= kMaxStreams)
        return D3DERR_INVALIDCALL;
    auto* ours = dynamic_cast<VertexBuffer*>(buffer);
    if (buffer != nullptr && ours == nullptr)
        return D3DERR_INVALIDCALL;
    StreamSource& source = m_streams[stream];
    if (source.buffer == ours && source.offset == offset && source.stride == stride)
        return D3D_OK;
    // The buffer may be the same one with a new offset. Binding before unbinding then keeps it
    // from being without a binding in between.
    if (ours != nullptr)
        ours->Bind();
    if (source.buffer != nullptr)
        source.buffer->Unbind();
    source = {ours, offset, stride};
    m_dirty |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (stream >= kMaxStreams || buffer == nullptr || offset == nullptr || stride == nullptr)
        return D3DERR_INVALIDCALL;
    const StreamSource& source = m_streams[stream];
    *buffer = source.buffer;
    // Only the buffer carries a reference for the caller to release. An empty stream returns null
    // with its stored offset and stride.
    if (source.buffer != nullptr)
        source.buffer->AddRef();
    *offset = source.offset;
    *stride = source.stride;
    return D3D_OK;
}

// Follows the pattern of the other object setters: refuse a foreign object, return on a repeat,
// bind the new buffer, then unbind the old one. Null clears the index buffer.
HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    auto* ours = dynamic_cast<IndexBuffer*>(buffer);
    if (buffer != nullptr && ours == nullptr)
        return D3DERR_INVALIDCALL;
    if (ours == m_indices)
        return D3D_OK;
    if (ours != nullptr)
        ours->Bind();
    if (m_indices != nullptr)
        m_indices->Unbind();
    m_indices = ours;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = m_indices;
    // The reference is added for the caller, separately from the binding the device holds, so
    // releasing it does not undo SetIndices.
    if (m_indices != nullptr)
        m_indices->AddRef();
    return D3D_OK;
}

} // namespace platform::d3d9
