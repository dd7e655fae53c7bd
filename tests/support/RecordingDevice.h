// A Direct3D device without drawing for tests of code that sets states and
// draws: it keeps every state it is given and answers Get calls from it,
// refuses the reads a test chooses, and records each state change and draw.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/d3d9/D3D9.h"

// A test passes this to the code it checks, then reads changes and draws. The two lists are
// separate, so the order of a state change relative to a draw is not recorded; a draw carries its
// own texture and vertex format instead. Calls that make no sense without real surfaces fail, and
// plain commands such as Clear succeed without a trace.
class RecordingDevice final : public IDirect3DDevice9 {
public:
    // One Set call that reached the device.
    struct StateChange {
        // Tells how to read the other fields: the same type number means different things for
        // Render, TextureStage and Sampler.
        enum Kind { Render, TextureStage, Sampler, Light, LightEnable, Fvf, Texture, ClipPlane };
        Kind kind;
        DWORD index; // stage, sampler or light index; 0 for render states
        // For Light this holds the light's type; LightEnable, Fvf, Texture and ClipPlane leave it
        // 0.
        DWORD type;  // the state type
        // The new value, with the flag for LightEnable and the format for Fvf; Light, Texture and
        // ClipPlane leave it 0.
        DWORD value;
    };
    // The state a draw saw, copied when it was issued, so later Set calls do not alter it.
    struct Draw {
        D3DPRIMITIVETYPE type;
        UINT primitiveCount;
        // Null if none was set. Not referenced, so it may dangle once the texture is released.
        IDirect3DBaseTexture9* texture; // stage 0
        DWORD fvf;
        // Draws from user memory: the vertices drawn, `stride` bytes apart.
        UINT stride = 0;
        // Empty for draws from bound buffers. Otherwise it holds vertex count times stride bytes,
        // so 3 vertices of 20 bytes make 60.
        std::vector<uint8_t> vertices;
    };

    // Reads of these states fail with D3DERR_INVALIDCALL.
    void RefuseRenderState(D3DRENDERSTATETYPE state) { m_refusedRenderStates.insert(state); }
    // Refusals accumulate for the device's lifetime, as nothing removes them.
    void RefuseTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) { m_refusedStageStates.insert({stage, type}); }
    void RefuseSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) { m_refusedSamplerStates.insert({sampler, type}); }

    // In call order and never cleared by the device; a test interested in one step can clear it
    // beforehand.
    std::vector<StateChange> changes;
    std::vector<Draw> draws;
    // Buffers are made in memory (MemoryBuffers.h) unless refused; every
    // lock of one is counted here.
    bool refuseBuffers = false;
    // Buffers hold a pointer to this member, so the device must outlive them.
    int bufferLocks = 0;
    // All zero unless the test fills it in, so code that looks for a capability finds none by
    // default.
    D3DCAPS9 caps{};
    // Starts as a full 800 by 600 view with depth from 0 to 1, so GetViewport has an answer before
    // any SetViewport.
    D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};

    ULONG AddRef() override { return ++m_references; }
    // Reaching 0 does not delete the object: its lifetime is the owner's, which lets a test keep
    // it on the stack and still read the count.
    ULONG Release() override { return --m_references; }

    // The device never reports itself lost, so recovery code does not start from here.
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    UINT GetAvailableTextureMem() override { return 0; }
    HRESULT GetDirect3D(IDirect3D9**) override { return D3DERR_INVALIDCALL; }
    HRESULT GetDeviceCaps(D3DCAPS9* out) override;
    HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return D3DERR_INVALIDCALL; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return D3DERR_INVALIDCALL; }
    HRESULT SetDialogBoxMode(BOOL) override { return D3D_OK; }
    // Stored states, refusals and both lists survive a reset, unlike the states of a real device.
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return D3D_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return D3D_OK; }
    // Leaves the surface pointer unwritten, so callers must check the result before using it.
    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }

    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override;
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*) override;
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override;
    HRESULT CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                               HANDLE*) override;
    HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                                      HANDLE*) override;
    HRESULT CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, HANDLE*) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override;

    HRESULT UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override;
    HRESULT StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*, D3DTEXTUREFILTERTYPE) override;
    HRESULT ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) override;

    // Accepted and forgotten: GetRenderTarget fails even after a successful set.
    HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetRenderTarget(DWORD, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }

    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    // Fails without touching the stored matrix, so code under test has to build the product itself
    // and call SetTransform.
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3DERR_INVALIDCALL; }
    HRESULT SetViewport(const D3DVIEWPORT9* value) override;
    HRESULT GetViewport(D3DVIEWPORT9* value) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    // Fails with D3DERR_INVALIDCALL for a light never set, as Direct3D does.
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD, const float*) override;
    HRESULT GetClipPlane(DWORD, float*) override { return D3DERR_INVALIDCALL; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    // Adds no reference: the device holds none.
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetScissorRect(const RECT*) override { return D3D_OK; }
    HRESULT GetScissorRect(RECT*) override { return D3DERR_INVALIDCALL; }

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return D3D_OK; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return D3DERR_INVALIDCALL; }
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    // The binding is not remembered, which is why draws from buffers record no vertices.
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3D_OK; }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return D3DERR_INVALIDCALL; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3D_OK; }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return D3DERR_INVALIDCALL; }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT, UINT, UINT, UINT, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void*, UINT) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT, UINT, UINT primitiveCount, const void*, D3DFORMAT,
                                   const void*, UINT) override;

    // The stored state, as Get would answer it (0 when never set).
    DWORD RenderState(D3DRENDERSTATETYPE state) const;

private:
    // The defaults serve draws from bound buffers; a non-null vertices pointer must reach
    // vertexCount times stride readable bytes.
    HRESULT Record(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices = nullptr, UINT vertexCount = 0,
                   UINT stride = 0);

    // Starts at 1 for the creator's reference, as COM objects do.
    ULONG m_references = 1;
    // Holds only states that were set. Direct3D's own non-zero defaults are not filled in, so a
    // test that relies on one must set it first.
    std::map<DWORD, DWORD> m_renderStates;
    // The key is stage, then type; the sampler map below follows the same pattern.
    std::map<std::pair<DWORD, DWORD>, DWORD> m_stageStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> m_samplerStates;
    std::map<DWORD, D3DLIGHT9> m_lights;
    // Apart from m_lights because a light can be switched before it is defined; SetLight adds a
    // disabled entry if there is none.
    std::map<DWORD, BOOL> m_lightEnabled;
    std::map<DWORD, D3DMATRIX> m_transforms;
    // Borrowed pointers. Stage 0 is the one that Record copies into each draw.
    std::map<DWORD, IDirect3DBaseTexture9*> m_textures;
    D3DMATERIAL9 m_material{};
    DWORD m_fvf = 0;
    // The refused sets are consulted by Get calls alone, so a refused state is still stored and
    // logged when set.
    std::set<DWORD> m_refusedRenderStates;
    std::set<std::pair<DWORD, DWORD>> m_refusedStageStates;
    std::set<std::pair<DWORD, DWORD>> m_refusedSamplerStates;
};
