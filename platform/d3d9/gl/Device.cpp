/*
 * Creates, resets, presents and destroys a Direct3D 9 device that renders through OpenGL. Create
 * builds the object, completes and checks the present parameters, then Initialise makes the
 * context current, creates the GL objects, the swap chain's surfaces and the default states. Reset
 * repeats those last two steps with new parameters. GL work needs MakeCurrent first, which
 * compares the device with a per-thread pointer to skip needless switches. Rendering goes to a
 * back-buffer surface that Present copies to the window's surface, and the cooperative level
 * decides whether Present and Reset may go ahead.
 */
#include "platform/d3d9/gl/Device.h"

#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/gl/Buffers.h"
#include "platform/d3d9/gl/Direct3D9.h"
#include "platform/d3d9/gl/ShaderProgram.h"
#include "platform/d3d9/gl/Surface.h"
#include "platform/d3d9/gl/Texture.h"
#include "platform/d3d9/gl/VertexDeclaration.h"
#include "platform/gl/EglHeadlessSurface.h"
#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {
namespace {

// The device whose context is current on this thread.
thread_local Device* t_currentDevice = nullptr;

// 4 << 20 is 4,194,304 bytes for streamed vertices; the index ring gets a quarter of that.
constexpr GLsizeiptr kVertexRingSize = 4 << 20;
constexpr GLsizeiptr kIndexRingSize = 1 << 20;
// Stand in for a size left at zero when a windowed device has no surface to take it from.
constexpr UINT kHeadlessWidth = 800;
constexpr UINT kHeadlessHeight = 600;

} // namespace

// Takes a reference on the Direct3D object that the destructor gives back, so the factory outlives
// its devices. No GL work happens here; that waits for Initialise.
Device::Device(Direct3D9& direct3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags)
    : m_direct3d(direct3d), m_adapter(adapter), m_focusWindow(focusWindow), m_behaviorFlags(behaviorFlags)
{
    m_direct3d.AddRef();
}

// On success the caller owns the single reference the device starts with. On failure the device is
// gone again and *device is left untouched, but parameters may already have been filled in.
HRESULT Device::Create(Direct3D9& direct3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    // The window named in the parameters wins over the focus window. With neither, or with a
    // window that has no GL surface, the device renders headless.
    const HWND window = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow;
    GlSurface* windowSurface = window != nullptr ? FindGlSurface(window) : nullptr;
    auto* made = new Device(direct3d, adapter, focusWindow, behaviorFlags);
    // Set before the check, because ValidPresentParameters reads the surface's size to replace a
    // zero width or height.
    made->m_surface = windowSurface;
    if (!made->ValidPresentParameters(parameters, window)) {
        // The count is still 1, so this deletes the device. The destructor copes with a device
        // that was never initialised.
        made->Release();
        return D3DERR_INVALIDCALL;
    }
    const HRESULT result = made->Initialise(windowSurface, *parameters);
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *device = made;
    return D3D_OK;
}

// Completes the parameters in place and then checks them, so the checks see the final values.
// Create passes the caller's own structure, while Reset passes a copy to leave the caller's intact
// on failure. The first problem found is logged.
bool Device::ValidPresentParameters(D3DPRESENT_PARAMETERS* parameters, HWND window) const
{
    // Like Direct3D, fill in what was left to the device.
    D3DPRESENT_PARAMETERS& p = *parameters;
    if (p.hDeviceWindow == nullptr)
        p.hDeviceWindow = window;
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    // Size and format are filled in for windowed devices only; a full-screen request with a zero
    // width or height is refused below. A windowed request for 0x600 on a 1024x768 surface becomes
    // 1024x600.
    if (p.Windowed) {
        if (p.BackBufferWidth == 0)
            p.BackBufferWidth = m_surface != nullptr ? static_cast<UINT>(m_surface->Width()) : kHeadlessWidth;
        if (p.BackBufferHeight == 0)
            p.BackBufferHeight = m_surface != nullptr ? static_cast<UINT>(m_surface->Height()) : kHeadlessHeight;
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) {
            D3DDISPLAYMODE desktop;
            m_direct3d.GetAdapterDisplayMode(m_adapter, &desktop);
            p.BackBufferFormat = desktop.Format;
        }
    }
    const FormatInfo* backBuffer = FindFormat(p.BackBufferFormat);
    // Stays null when no automatic depth buffer is wanted, in which case AutoDepthStencilFormat is
    // not looked at.
    const FormatInfo* depth = p.EnableAutoDepthStencil ? FindFormat(p.AutoDepthStencilFormat) : nullptr;
    const char* problem = nullptr;
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferWidth > 8192 || p.BackBufferHeight > 8192)
        problem = "back-buffer size";
    else if (backBuffer == nullptr || !backBuffer->renderTarget)
        problem = "back-buffer format";
    else if (!p.Windowed && !IsDisplayFormat(p.BackBufferFormat))
        problem = "full-screen format";
    else if (p.EnableAutoDepthStencil && (depth == nullptr || !depth->depth))
        problem = "depth format";
    else if (p.MultiSampleType != D3DMULTISAMPLE_NONE)
        problem = "multisampling";
    else if (p.BackBufferCount > 3)
        problem = "back-buffer count";
    if (problem != nullptr) {
        PlatformLog("d3d9: present parameters refused (%s)", problem);
        return false;
    }
    return true;
}

// Brings up GL in a fixed order: surface, current context, version check, GL objects, swap chain,
// states. A failure at any step is returned to Create, which releases the device.
HRESULT Device::Initialise(GlSurface* windowSurface, const D3DPRESENT_PARAMETERS& parameters)
{
    m_parameters = parameters;
    // Without a window surface the device makes and owns one. m_surface points at the surface in
    // use either way, so later code need not tell the cases apart.
    if (windowSurface == nullptr) {
        m_ownSurface = EglHeadlessSurface::Create(static_cast<int>(parameters.BackBufferWidth),
                                                  static_cast<int>(parameters.BackBufferHeight));
        if (m_ownSurface == nullptr)
            return D3DERR_NOTAVAILABLE;
        m_surface = m_ownSurface.get();
    }
    // Clearing the pointer makes MakeCurrent really switch contexts instead of returning early.
    t_currentDevice = nullptr;
    MakeCurrent();
    // epoxy packs the version as major * 10 + minor, so 3.3 is 33. It needs a current context,
    // hence the place after MakeCurrent.
    if (epoxy_gl_version() < 33) {
        PlatformLog("d3d9: OpenGL %d.%d is older than 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return D3DERR_NOTAVAILABLE;
    }
    m_hasS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    m_hasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    m_direct3d.SetRendererNames(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    // A core context cannot draw without a vertex array object. It also stores the element-array
    // binding, so it is bound before the index ring is created. From here on a nonzero
    // m_vertexArray tells the destructor that there are GL objects to delete.
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenFramebuffers(1, &m_drawFramebuffer);
    glGenFramebuffers(2, m_copyFramebuffers.data());
    glGenSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
    // Sampler i stays bound to texture unit i, so sampler changes are made on the object and need
    // no rebinding.
    for (GLuint unit = 0; unit < m_samplers.size(); ++unit)
        glBindSampler(unit, m_samplers[unit]);
    m_vertexRing.Create(GL_ARRAY_BUFFER, kVertexRingSize);
    m_indexRing.Create(GL_ELEMENT_ARRAY_BUFFER, kIndexRingSize);
    // Direct3D shades flat with the first vertex of a primitive.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // A vertex without colours has white diffuse and black specular.
    glVertexAttrib4f(kAttributeColor0, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(kAttributeColor1, 0.0f, 0.0f, 0.0f, 1.0f);
    // The setup above went to GL directly and past m_gl, so m_gl is invalidated before the first
    // clear goes through it.
    m_gl.Invalidate();

    // The surfaces must exist before ResetStates, which makes them the current render target and
    // depth buffer.
    const HRESULT result = CreateSwapChainSurfaces();
    if (FAILED(result))
        return result;
    ResetStates();
    return D3D_OK;
}

// Builds the surfaces that m_parameters describes, so callers set that member first and have the
// context current. On failure one of the two surfaces may still have been made; it stays in its
// member until it is replaced or the device goes.
HRESULT Device::CreateSwapChainSurfaces()
{
    const D3DPRESENT_PARAMETERS& p = m_parameters;
    m_backBuffer = Surface::CreateSwapChainSurface(*this, Surface::Kind::kBackBuffer, p.BackBufferWidth,
                                                   p.BackBufferHeight, p.BackBufferFormat,
                                                   (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    if (p.EnableAutoDepthStencil) {
        m_autoDepthStencil = Surface::CreateSwapChainSurface(*this, Surface::Kind::kAutoDepthStencil,
                                                             p.BackBufferWidth, p.BackBufferHeight,
                                                             p.AutoDepthStencilFormat, false);
    }
    if (m_backBuffer == nullptr || (p.EnableAutoDepthStencil && m_autoDepthStencil == nullptr)) {
        PlatformLog("d3d9: no video memory for a %ux%u back buffer", p.BackBufferWidth, p.BackBufferHeight);
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    const RECT whole = {0, 0, static_cast<LONG>(p.BackBufferWidth), static_cast<LONG>(p.BackBufferHeight)};
    // The back buffer starts as opaque black instead of whatever its new memory holds.
    FillSurface(*m_backBuffer, whole, 0xFF000000);
    return D3D_OK;
}

Device::~Device()
{
    // m_surface may still be null on this path, so MakeCurrent must not be called.
    if (m_vertexArray == 0) {
        // Creation failed before any GL object was made.
        if (t_currentDevice == this)
            t_currentDevice = nullptr;
        m_ownSurface.reset();
        m_direct3d.Release();
        return;
    }
    MakeCurrent();
    // Bindings go first, because m_renderTarget and m_depthStencil can point at the surfaces freed
    // next.
    ReleaseBindings();
    m_backBuffer.reset();
    m_autoDepthStencil.reset();
    for (auto& entry : m_programs)
        glDeleteProgram(entry.second->name);
    m_programs.clear();
    glDeleteSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
    glDeleteFramebuffers(1, &m_drawFramebuffer);
    glDeleteFramebuffers(2, m_copyFramebuffers.data());
    m_vertexRing.Destroy();
    m_indexRing.Destroy();
    glDeleteVertexArrays(1, &m_vertexArray);
    if (t_currentDevice == this)
        t_currentDevice = nullptr;
    // The headless surface goes last of the GL resources, as the deletions above need its context.
    // A window's surface is not owned and is left alone.
    m_ownSurface.reset();
    m_direct3d.Release();
}

ULONG Device::Release()
{
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

// Does nothing when this device is already current on the calling thread. The pointer is kept per
// thread, as GL's current context is.
void Device::MakeCurrent()
{
    if (t_currentDevice == this)
        return;
    m_surface->MakeCurrent();
    t_currentDevice = this;
}

// Counts default-pool resources alone, since these are what Reset refuses to run with.
// ResourceReleased must be told the same pool, or the count drifts.
void Device::ResourceCreated(D3DPOOL pool)
{
    if (pool == D3DPOOL_DEFAULT)
        ++m_defaultPoolResources;
}

void Device::ResourceReleased(D3DPOOL pool)
{
    if (pool == D3DPOOL_DEFAULT)
        --m_defaultPoolResources;
}

// Unbinds whatever is set and nulls the pointers, so calling it twice in a row does no harm. It
// marks nothing dirty; ResetStates does that.
void Device::ReleaseBindings()
{
    for (Texture*& texture : m_textures) {
        if (texture != nullptr)
            texture->Unbind();
        texture = nullptr;
    }
    for (StreamSource& stream : m_streams) {
        if (stream.buffer != nullptr)
            stream.buffer->Unbind();
        stream = StreamSource();
    }
    if (m_indices != nullptr)
        m_indices->Unbind();
    m_indices = nullptr;
    if (m_declaration != nullptr)
        m_declaration->Unbind();
    m_declaration = nullptr;
    if (m_renderTarget != nullptr)
        m_renderTarget->Unbind();
    m_renderTarget = nullptr;
    if (m_depthStencil != nullptr)
        m_depthStencil->Unbind();
    m_depthStencil = nullptr;
    if (m_program != nullptr)
        m_program->Unbind();
    m_program = nullptr;
}

// Returns the device to its starting states for the present m_parameters and surfaces. Everything
// is marked dirty so that the next draw does not rely on what GL was told before.
void Device::ResetStates()
{
    ReleaseBindings();
    m_state.SetDefaults(m_parameters.EnableAutoDepthStencil != 0, m_parameters.BackBufferWidth,
                        m_parameters.BackBufferHeight);
    // The auto depth surface may be null, which leaves the device without a depth buffer.
    m_renderTarget = m_backBuffer.get();
    m_depthStencil = m_autoDepthStencil.get();
    m_fvf = 0;
    m_fvfLayout = nullptr;
    m_activeLights = ActiveLights();
    m_currentProgram = nullptr;
    m_dirty = kDirtyAll;
    m_dirtyTextures = ~0u;
    m_dirtySamplers = ~0u;
    // Versions move on instead of returning to zero, so a number remembered from before the reset
    // no longer matches.
    for (uint32_t& version : m_versions)
        ++version;
}

HRESULT Device::TestCooperativeLevel()
{
    return m_cooperativeLevel;
}

// A fixed figure of 536,870,912 bytes; it does not shrink as textures are created.
UINT Device::GetAvailableTextureMem()
{
    return 512u << 20;
}

// The returned pointer carries a new reference that the caller has to release.
HRESULT Device::GetDirect3D(IDirect3D9** direct3d)
{
    if (direct3d == nullptr)
        return D3DERR_INVALIDCALL;
    m_direct3d.AddRef();
    *direct3d = &m_direct3d;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (caps == nullptr)
        return D3DERR_INVALIDCALL;
    *caps = DeviceCaps(m_adapter);
    return D3D_OK;
}

// A windowed device reports the desktop mode. A full-screen one overlays its back-buffer size and
// format, and its refresh rate if one was asked for.
HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (swapChain != 0 || mode == nullptr)
        return D3DERR_INVALIDCALL;
    m_direct3d.GetAdapterDisplayMode(m_adapter, mode);
    if (!m_parameters.Windowed) {
        mode->Width = m_parameters.BackBufferWidth;
        mode->Height = m_parameters.BackBufferHeight;
        mode->Format = m_parameters.BackBufferFormat;
        if (m_parameters.FullScreen_RefreshRateInHz != 0)
            mode->RefreshRate = m_parameters.FullScreen_RefreshRateInHz;
    }
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (parameters == nullptr)
        return D3DERR_INVALIDCALL;
    *parameters = {m_adapter, D3DDEVTYPE_HAL, m_focusWindow, m_behaviorFlags};
    return D3D_OK;
}

HRESULT Device::SetDialogBoxMode(BOOL)
{
    // Dialogs are windows of their own here; nothing to switch.
    return D3D_OK;
}

// Works when the level is D3D_OK or D3DERR_DEVICENOTRESET; a device that is still lost is turned
// away. Success puts the level back to D3D_OK and writes the completed parameters to the caller.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (parameters == nullptr)
        return D3DERR_INVALIDCALL;
    if (m_cooperativeLevel == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    if (m_defaultPoolResources > 0) {
        // As Direct3D demands: whatever lives in the default pool must be
        // released before the device can be reset. Said once until a reset
        // succeeds, however often it is tried.
        if (!m_resetRefusalLogged)
            PlatformLog("d3d9: Reset refused: %d default-pool resources still exist", m_defaultPoolResources);
        m_resetRefusalLogged = true;
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS wanted = *parameters;
    if (!ValidPresentParameters(&wanted, wanted.hDeviceWindow != nullptr ? wanted.hDeviceWindow : m_focusWindow))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    ReleaseBindings();
    const D3DPRESENT_PARAMETERS previous = m_parameters;
    m_parameters = wanted;
    // The old surfaces are freed before the new ones are made, so both sets never need memory
    // together. The price is that a failure has to rebuild the old set from previous.
    m_backBuffer.reset();
    m_autoDepthStencil.reset();
    HRESULT result = CreateSwapChainSurfaces();
    if (FAILED(result)) {
        m_parameters = previous;
        if (FAILED(CreateSwapChainSurfaces()))
            return D3DERR_DRIVERINTERNALERROR;
        // The old size is back, but bindings and states were given up, so the device returns to
        // defaults. The cooperative level stays as it was.
        ResetStates();
        return result;
    }
    *parameters = wanted;
    ResetStates();
    m_cooperativeLevel = D3D_OK;
    m_resetRefusalLogged = false;
    return D3D_OK;
}

// Copies the back buffer to the window's surface and swaps. The back buffer is a separate surface
// and is not touched by the swap. The window override and dirty region are ignored.
HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND, const void*)
{
    if (m_cooperativeLevel != D3D_OK)
        return D3DERR_DEVICELOST;
    MakeCurrent();
    const LONG width = static_cast<LONG>(m_parameters.BackBufferWidth);
    const LONG height = static_cast<LONG>(m_parameters.BackBufferHeight);
    const RECT source = sourceRect != nullptr ? *sourceRect : RECT{0, 0, width, height};
    // The default destination is the whole surface, so a back buffer of another size is stretched
    // to fit.
    const RECT dest = destRect != nullptr ? *destRect : RECT{0, 0, m_surface->Width(), m_surface->Height()};
    BindSurfaceForReading(m_copyFramebuffers[0], *m_backBuffer);
    m_gl.BindFramebuffer(m_surface->Framebuffer());
    m_gl.Enable(GlState::kScissorTest, false);
    m_gl.ColorMask(0xF);
    // The back buffer holds its top row first; the window wants it last.
    const LONG surfaceHeight = m_surface->Height();
    // Equal sizes copy texel for texel with GL_NEAREST; others are smoothed. For 800x600 shown on
    // 1024x768, the destination's y runs from 768 down to 0, which turns the picture over.
    const bool scaled = source.right - source.left != dest.right - dest.left ||
                        source.bottom - source.top != dest.bottom - dest.top;
    glBlitFramebuffer(source.left, source.top, source.right, source.bottom, dest.left, surfaceHeight - dest.top,
                      dest.right, surfaceHeight - dest.bottom, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    // Scissor test and colour mask were changed behind the tracked Direct3D states, so the next
    // draw must apply them again.
    m_dirty |= kDirtyRaster | kDirtyColorMask;
    m_surface->SwapBuffers();
    return D3D_OK;
}

// There is one back buffer to hand out, so index must be 0 even if the parameters asked for up to
// three. The caller gets a reference of its own.
HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (surface == nullptr || swapChain != 0 || index != 0)
        return D3DERR_INVALIDCALL;
    m_backBuffer->AddRef();
    *surface = m_backBuffer.get();
    return D3D_OK;
}

// Scenes do not nest: BeginScene fails inside a scene and EndScene fails outside one.
HRESULT Device::BeginScene()
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

// Null means no program. The new program is bound before the old one is let go, and setting the
// same one again changes no binding and marks nothing dirty.
void Device::SetShaderProgram(ShaderProgram* program)
{
    if (m_program == program)
        return;
    if (program != nullptr)
        program->Bind();
    if (m_program != nullptr)
        m_program->Unbind();
    m_program = program;
    m_dirty |= kDirtyShaderKey;
}

// Lets other code simulate a lost device through the public interface. The cast rejects null and
// devices of another class, and levels other than these three are refused.
HRESULT SetCooperativeLevel(IDirect3DDevice9* device, HRESULT level)
{
    auto* ours = dynamic_cast<Device*>(device);
    if (ours == nullptr ||
        (level != D3D_OK && level != D3DERR_DEVICELOST && level != D3DERR_DEVICENOTRESET))
        return D3DERR_INVALIDCALL;
    ours->SetCooperativeLevel(level);
    return D3D_OK;
}

} // namespace platform::d3d9
