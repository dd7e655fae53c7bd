// The Direct3D 9 device over an OpenGL 3.3 core context: states are kept as
// Direct3D defines them and turned into GL state, generated fixed-function
// shaders and buffer bindings when a draw needs them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/gl/DeviceState.h"
#include "platform/d3d9/gl/FixedFunctionKey.h"
#include "platform/d3d9/gl/GlProgram.h"
#include "platform/d3d9/gl/GlState.h"
#include "platform/d3d9/gl/StreamRing.h"
#include "platform/d3d9/gl/VertexLayout.h"
#include "platform/gl/GlSurface.h"

namespace platform::d3d9 {

class Direct3D9;
class Texture;
class Surface;
class VertexBuffer;
class IndexBuffer;
struct FormatInfo;
class VertexDeclaration;
class ShaderProgram;

// Lifetime is by reference count: constructor and destructor are private, so devices come from
// Create and end in Release. Bound objects are kept as plain pointers that are released with
// Unbind, while the swap chain's surfaces and the generated programs are owned outright.
class Device final : public IDirect3DDevice9 {
public:
    // Fills in missing fields of parameters, so the caller can read back the size and format
    // chosen. Writes *device on success alone.
    static HRESULT Create(Direct3D9& direct3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                          D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

    // The count is a plain integer without locking, so callers on several threads must take turns.
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D9** direct3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT SetDialogBoxMode(BOOL enable) override;
    // Fails with D3DERR_INVALIDCALL while default-pool resources exist. A successful reset also
    // drops bindings and returns states to their defaults.
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multiSampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multiSampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;

    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destPoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                   UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, UINT stride) override;

    // For the resources and this layer's own extensions.
    void MakeCurrent();
    // Shared with the resources so that GL state changes pass through the same object the device
    // uses.
    GlState& Gl() { return m_gl; }
    // Known once Initialise has a current context; false before that.
    bool HasS3tc() const { return m_hasS3tc; }
    // To be paired with ResourceReleased for the same pool. Other pools than D3DPOOL_DEFAULT are
    // ignored.
    void ResourceCreated(D3DPOOL pool);
    void ResourceReleased(D3DPOOL pool);
    // Two framebuffers for copies between surfaces (0 reads, 1 draws).
    GLuint CopyFramebuffer(int index) const { return m_copyFramebuffers[index]; }
    // Just stores the level. While it is not D3D_OK, Present returns D3DERR_DEVICELOST and a valid
    // Clear succeeds without drawing.
    void SetCooperativeLevel(HRESULT level) { m_cooperativeLevel = level; }
    // Accepts null to go back to having no program set.
    void SetShaderProgram(ShaderProgram* program);

private:
    // One vertex stream. A null buffer means the stream is unset, which is also what
    // ReleaseBindings restores by assigning a fresh StreamSource.
    struct StreamSource {
        VertexBuffer* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };
    // Attribute pointers as last given to GL, so unchanged ones are skipped.
    struct AttributeBinding {
        // The offset and stride of -1 cannot occur in a real binding, so the first comparison with
        // one finds a difference and the pointer is sent to GL.
        GLuint buffer = ~0u;
        GLintptr offset = -1;
        GLsizei stride = -1;
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
    };

    // One bit for each part of the GL state that has to be applied again. Code that alters GL for
    // its own ends, such as Present or ClearRect, sets the bits of what it disturbed.
    enum DirtyFlag : uint32_t {
        kDirtyFramebuffer = 1u << 0,
        kDirtyViewport = 1u << 1,
        kDirtyScissor = 1u << 2,
        kDirtyBlend = 1u << 3,
        kDirtyDepthStencil = 1u << 4,
        kDirtyRaster = 1u << 5,
        kDirtyColorMask = 1u << 6,
        kDirtyShaderKey = 1u << 7,
        kDirtyVertexInput = 1u << 8,
        // The nine flags together: (1 << 9) - 1 = 0x1FF. A new flag needs this value widened, or
        // ResetStates would not mark it.
        kDirtyAll = 0x1FF,
    };

    Device(Direct3D9& direct3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags);
    ~Device();

    // Called once, by Create, after the parameters have passed ValidPresentParameters.
    HRESULT Initialise(GlSurface* windowSurface, const D3DPRESENT_PARAMETERS& parameters);
    // Reads m_parameters and needs a current context. The caller frees old surfaces beforehand.
    HRESULT CreateSwapChainSurfaces();
    // Needs the swap chain's surfaces to be in place, as it makes them current again.
    void ResetStates();
    // Must run before m_backBuffer or m_autoDepthStencil is freed, since the current targets may
    // point at them.
    void ReleaseBindings();
    // Const for the device, yet it writes defaults into *parameters. It reads m_surface, so that
    // must be set first if there is a window.
    bool ValidPresentParameters(D3DPRESENT_PARAMETERS* parameters, HWND window) const;

    // Drawing.
    void NoteVertexColors(bool uniform);
    bool BufferColorsUniform();
    bool PrepareDraw();
    // Clear calls this and then reads m_framebufferComplete to learn whether there is a usable
    // target.
    void ApplyFramebuffer();
    void ApplyViewport();
    void ApplyBlend();
    void ApplyDepthStencil();
    void ApplyRaster();
    void ApplyTextures();
    void ApplySamplers();
    GlProgram* SelectProgram();
    void UploadUniforms(GlProgram& program);
    bool ApplyVertexInput(const StreamSource* streams, GLsizei upStride);
    const VertexLayout* CurrentLayout();
    void BindAttribute(const VertexAttribute& attribute, GLuint buffer, GLintptr offset, GLsizei stride);
    void DisableUnusedAttributes(uint32_t used);
    void RenderTargetWritten();

    // Copies.
    void BindSurfaceForDrawing(GLuint framebuffer, Surface& surface);
    // Attaches the surface's texture level to the framebuffer, replacing what was attached. Pass
    // one of the copy framebuffers.
    void BindSurfaceForReading(GLuint framebuffer, Surface& surface);
    // Clears the framebuffer that is bound at the time. The format is that of the colour target
    // and decides how the colour is stored.
    void ClearRect(GLint x, GLint y, GLsizei width, GLsizei height, DWORD flags, D3DCOLOR color, float z,
                   DWORD stencil, const FormatInfo& format);

    void MarkRenderStateDirty(DWORD state);
    void UpdateDerivedTransforms();
    void UpdateViewLights();
    void UpdateObjectClipPlanes();
    // Fills a rectangle that must lie inside the surface; it is not checked here. Makes the
    // context current itself.
    void FillSurface(Surface& surface, const RECT& rect, D3DCOLOR color);

    // Starts at 1 for the creator, so a new device is not passed through AddRef first.
    ULONG m_references = 1;
    // Held by a reference counted from constructor to destructor.
    Direct3D9& m_direct3d;
    UINT m_adapter;
    HWND m_focusWindow;
    DWORD m_behaviorFlags;
    // The parameters in force, with defaults already filled in, so sizes are nonzero and the
    // format is known.
    D3DPRESENT_PARAMETERS m_parameters{};
    // D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET. The device does not detect loss here;
    // the level is set from outside and cleared by Reset.
    HRESULT m_cooperativeLevel = D3D_OK;
    // Keeps a program that retries Reset in a loop from filling the log.
    bool m_resetRefusalLogged = false;
    bool m_inScene = false;
    // Has to be zero for Reset to go ahead.
    int m_defaultPoolResources = 0;

    // Not owned: either the window's surface or m_ownSurface.get(). Null until Create or
    // Initialise sets it.
    GlSurface* m_surface = nullptr;
    // Set for headless devices alone. It carries the GL context, so it must outlive the GL objects
    // below.
    std::unique_ptr<GlSurface> m_ownSurface;
    GlState m_gl;
    bool m_hasS3tc = false;
    bool m_hasAnisotropy = false;
    // Zero also means that no GL objects were made, which the destructor relies on.
    GLuint m_vertexArray = 0;
    GLuint m_drawFramebuffer = 0;
    // Separate from m_drawFramebuffer so that copies do not replace the attachments used for
    // drawing.
    std::array<GLuint, 2> m_copyFramebuffers{};
    // The index is the texture unit each sampler is bound to for the life of the device.
    std::array<GLuint, kD3DMaxSamplers> m_samplers{};
    StreamRing m_vertexRing;
    StreamRing m_indexRing;

    // The swap chain's surfaces, owned by the device.
    std::unique_ptr<Surface> m_backBuffer;
    // Null when the parameters did not ask for an automatic depth buffer.
    std::unique_ptr<Surface> m_autoDepthStencil;

    DeviceState m_state;
    // Not owned through smart pointers: a non-null entry must get an Unbind before it is
    // overwritten, as ReleaseBindings does.
    std::array<Texture*, kD3DMaxSamplers> m_textures{};
    // Points at m_backBuffer after ResetStates.
    Surface* m_renderTarget = nullptr;
    // May be null; Clear then refuses the depth and stencil flags.
    Surface* m_depthStencil = nullptr;
    VertexDeclaration* m_declaration = nullptr;
    DWORD m_fvf = 0;
    // Layouts of the vertex formats seen so far, so that switching formats
    // between draws allocates nothing.
    std::unordered_map<DWORD, VertexLayout> m_fvfLayouts;
    // Adding formats to m_fvfLayouts does not move its elements, so a pointer to one of them stays
    // valid as the map grows.
    const VertexLayout* m_fvfLayout = nullptr;
    std::array<StreamSource, kMaxStreams> m_streams{};
    IndexBuffer* m_indices = nullptr;
    ShaderProgram* m_program = nullptr;

    // These three start with everything set, so the first draw applies the full state instead of
    // trusting GL's defaults.
    uint32_t m_dirty = kDirtyAll;
    uint32_t m_dirtyTextures = ~0u;
    uint32_t m_dirtySamplers = ~0u;
    // Counters by state group, raised by ResetStates. Both arrays start at 0, so after the first
    // reset m_versions holds 1 against 0 in m_derivedVersions.
    std::array<uint32_t, kGroupCount> m_versions{};
    std::array<uint32_t, kGroupCount> m_derivedVersions{};

    // Values derived from the state when their group changes.
    D3DMATRIX m_worldView{};
    D3DMATRIX m_worldViewProjection{};
    // Nine floats, a 3x3 matrix.
    float m_normalMatrix[9] = {};
    ActiveLights m_activeLights;
    // One array per property instead of one struct per light, so a whole property is contiguous
    // four-float vectors, the layout glUniform4fv takes in one call.
    struct ViewLights {
        float position[kD3DMaxActiveLights][4];
        float direction[kD3DMaxActiveLights][4];
        float diffuse[kD3DMaxActiveLights][4];
        float specular[kD3DMaxActiveLights][4];
        float ambient[kD3DMaxActiveLights][4];
        float attenuation[kD3DMaxActiveLights][4];
        float spot[kD3DMaxActiveLights][4];
    } m_viewLights{};
    float m_objectClipPlanes[kD3DMaxUserClipPlanes][4] = {};
    // While false, Clear returns D3D_OK without touching GL.
    bool m_framebufferComplete = false;

    bool m_colorsUniform = false; // the draw's vertices all carry one colour
    FixedFunctionKey m_key{};
    // Not owned, and set to null by ResetStates.
    GlProgram* m_currentProgram = nullptr;
    // Outlives Reset, so programs generated earlier need not be built again. The device's
    // destructor deletes the GL names before it empties the map.
    std::unordered_map<FixedFunctionKey, std::unique_ptr<GlProgram>, FixedFunctionKeyHash> m_programs;

    std::array<AttributeBinding, kAttributeCount> m_attributes{};
    uint32_t m_enabledAttributes = 0;
};

} // namespace platform::d3d9
