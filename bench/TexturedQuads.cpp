// 10,000 pre-transformed textured quads a frame, drawn from user memory
// through the Direct3D layer, against the same quads drawn with plain OpenGL
// (streamed vertices, one draw call each) on an off-screen context of its
// own. The ratio is the layer's cost; the goal is 1.3 or less. A second pair
// changes program between one-pixel draws: the layer finds the generated
// program in its cache when the alpha test goes on and off, plain OpenGL
// switches between two linked programs.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/gl/EglHeadlessSurface.h"

namespace {

// Two scene classes offer the same DrawQuad and Finish, one over a Direct3D 9 device and one over
// raw OpenGL, and the DrawFrames template drives either with the shared vertices of FrameVertices.
// Each scene sets its states, texture and programs in its constructor and relies on them staying
// set, so the timed loops hold little but draws. The program-switch pair bypasses DrawFrames: it
// flips one piece of state before each draw of a tiny quad and waits for GL only after the loop.
constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr int kQuadsPerFrame = 10000;

// The member order is a contract with both scenes: SetFVF names position with rhw, diffuse colour
// and one texture coordinate pair in this order, and the raw scene takes its attribute offsets
// from here. A vertex is 28 bytes.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

// The frame's quads: 8 x 8 pixels each, spread over the screen.
const std::vector<Vertex>& FrameVertices()
{
    // Built on the first call and shared by later benchmarks; DrawFrames asks for it before its
    // loop, so the building is not timed.
    static const std::vector<Vertex> vertices = [] {
        std::vector<Vertex> made;
        made.reserve(kQuadsPerFrame * 4);
        for (int i = 0; i < kQuadsPerFrame; ++i) {
            // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines
            // the quad's edges up with pixel edges. Quad 22 starts at 814 % 792 = 22, which
            // becomes 21.5.
            const float x = static_cast<float>((i * 37) % (kWidth - 8)) - 0.5f;
            const float y = static_cast<float>((i * 53) % (kHeight - 8)) - 0.5f;
            // The unsigned product wraps, and the shift leaves 24 bits, so the colour varies while
            // alpha stays 0xFF. Quad 1 gives 0x9E3779B1 >> 8, hence 0xFF9E3779.
            const D3DCOLOR color = 0xFF000000 | static_cast<D3DCOLOR>(i * 2654435761u >> 8);
            // Strip order: top left, top right, bottom left, bottom right. Both scenes draw the
            // four as two triangles.
            made.push_back({x, y, 0, 1, color, 0, 0});
            made.push_back({x + 8, y, 0, 1, color, 1, 0});
            made.push_back({x, y + 8, 0, 1, color, 0, 1});
            made.push_back({x + 8, y + 8, 0, 1, color, 1, 1});
        }
        return made;
    }();
    return vertices;
}

class LayerScene {
public:
    LayerScene()
    {
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &parameters, &m_device);
        m_device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr);
        D3DLOCKED_RECT locked;
        m_texture->LockRect(0, &locked, nullptr, 0);
        // Pitch is the byte length of a row and may exceed 16 * 4, so the fill goes by it. Alpha
        // becomes 0xC0 like the colours, the same texel value as in RawGlScene.
        std::memset(locked.pBits, 0xC0, 16 * locked.Pitch);
        m_texture->UnlockRect(0);
        // The device keeps render states and the vertex format between draws, so they are set
        // once, outside the timed loops.
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    }
    ~LayerScene()
    {
        // Unbinds the texture first, so the device holds no reference to it; then the objects go
        // in the reverse order of their creation.
        m_device->SetTexture(0, nullptr);
        m_texture->Release();
        m_device->Release();
        m_direct3d->Release();
    }

    void DrawQuad(const Vertex* quad)
    {
        // Set again for each quad although it does not change, so the cost of this call is part of
        // the layer's figure; the raw scene binds its texture once.
        m_device->SetTexture(0, m_texture);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    }
    IDirect3DDevice9* Device() { return m_device; }
    // Waits for the frame: a frame counts only once GL has drawn it.
    void Finish() { glFinish(); }

private:
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
};

// screenToClip scales by xy and shifts by zw: x = 400 on the 800-pixel target gives 400 * 2 / 800
// - 1 = 0. Y is not flipped, so screen row 0 goes to the target's first row. The vertex's z and
// rhw are ignored.
const char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 texCoord;
uniform vec4 screenToClip;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(position.xy * screenToClip.xy + screenToClip.zw, 0.0, 1.0);
    vColor = color;
    vTexCoord = texCoord;
}
)";

const char kFragmentShader[] = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D picture;
out vec4 fragColor;
void main() { fragColor = texture(picture, vTexCoord) * vColor; }
)";

// Alpha is rounded to a 0 to 255 step before the comparison, matching the reference 0x80 with
// "greater or equal" in LayerProgramCacheHit. A texel alpha of 0xC0 under an opaque vertex colour
// gives 192 and is kept.
const char kAlphaTestedFragmentShader[] = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D picture;
out vec4 fragColor;
void main()
{
    fragColor = texture(picture, vTexCoord) * vColor;
    if (floor(fragColor.a * 255.0 + 0.5) < 128.0) discard;
}
)";

// The same frame in plain OpenGL: one program, a streamed vertex buffer
// mapped without synchronisation, one draw per quad.
class RawGlScene {
public:
    RawGlScene()
    {
        m_surface = platform::EglHeadlessSurface::Create(kWidth, kHeight);
        // The context has to be current before the first GL call below.
        m_surface->MakeCurrent();
        glGenVertexArrays(1, &m_vertexArray);
        glBindVertexArray(m_vertexArray);
        glGenTextures(1, &m_target);
        glBindTexture(GL_TEXTURE_2D, m_target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
        glViewport(0, 0, kWidth, kHeight);

        std::vector<uint32_t> texels(256, 0xC0C0C0C0);
        glGenTextures(1, &m_texture);
        // Replaces m_target on the texture unit, so the draws sample these texels and not the
        // texture they render into.
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        // The default minifying filter needs mipmaps; with level 0 alone the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Bound once: the frame draws with one texture.

        m_programs[0] = Link(kFragmentShader);
        m_programs[1] = Link(kAlphaTestedFragmentShader);
        // Uniform values belong to a program, and glUniform writes to the one in use, so each
        // program is made current and filled in turn.
        for (GLuint program : m_programs) {
            glUseProgram(program);
            glUniform4f(glGetUniformLocation(program, "screenToClip"), 2.0f / kWidth, 2.0f / kHeight, -1.0f, -1.0f);
            glUniform1i(glGetUniformLocation(program, "picture"), 0);
        }
        // RawGlQuads never calls UseProgram and depends on this choice.
        glUseProgram(m_programs[0]);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

        glGenBuffers(1, &m_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, kRingSize, nullptr, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        // GL_BGRA matches the byte order of a D3DCOLOR in little-endian memory, and GL_TRUE scales
        // the bytes to 0 to 1.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
        for (GLuint i = 0; i < 3; ++i)
            glEnableVertexAttribArray(i);
    }
    // The body runs before m_surface is destroyed, so the context still exists for these
    // deletions.
    ~RawGlScene()
    {
        glDeleteBuffers(1, &m_buffer);
        glDeleteProgram(m_programs[0]);
        glDeleteProgram(m_programs[1]);
        glDeleteTextures(1, &m_texture);
        glDeleteTextures(1, &m_target);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteVertexArrays(1, &m_vertexArray);
    }

    void DrawQuad(const Vertex* quad)
    {
        constexpr GLsizeiptr kQuadBytes = 4 * sizeof(Vertex);
        // A quad takes 112 bytes, so 37,449 fit in the 4 MiB buffer before it starts over. New
        // storage under the same buffer name leaves the attribute pointers valid, and GL keeps the
        // old storage for draws still pending.
        if (m_position + kQuadBytes > kRingSize) {
            glBufferData(GL_ARRAY_BUFFER, kRingSize, nullptr, GL_STREAM_DRAW);
            m_position = 0;
        }
        // Mapping without synchronisation holds only because no range is written twice in one
        // storage: m_position just grows until the storage is replaced.
        void* target = glMapBufferRange(GL_ARRAY_BUFFER, m_position, kQuadBytes,
                                        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        std::memcpy(target, quad, kQuadBytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        // The division is exact, since m_position moves by whole quads: the third quad starts at
        // byte 224, which is vertex 8.
        glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(m_position / sizeof(Vertex)), 4);
        m_position += kQuadBytes;
    }
    void UseProgram(int which) { glUseProgram(m_programs[which]); }
    void Finish() { glFinish(); }

private:
    static constexpr GLsizeiptr kRingSize = 4 << 20;

    static GLuint Link(const char* fragmentSource)
    {
        auto compile = [](GLenum type, const char* source) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            return shader;
        };
        const GLuint program = glCreateProgram();
        const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        // An attached shader is only marked here; GL frees it when the program is deleted.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return program;
    }

    std::unique_ptr<platform::EglHeadlessSurface> m_surface;
    GLuint m_vertexArray = 0;
    GLuint m_target = 0;
    GLuint m_framebuffer = 0;
    GLuint m_texture = 0;
    GLuint m_programs[2] = {};
    GLuint m_buffer = 0;
    // Byte offset of the next free quad. It runs on across frames and returns to 0 only with new
    // storage.
    GLintptr m_position = 0;
};

// The scene type is fixed at compile time, so no virtual call adds to either side of the
// comparison.
template <class Scene>
void DrawFrames(benchmark::State& state, Scene& scene)
{
    const std::vector<Vertex>& vertices = FrameVertices();
    for (auto _ : state) {
        for (int i = 0; i < kQuadsPerFrame; ++i)
            scene.DrawQuad(&vertices[i * 4]);
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
}

void RawGlQuads(benchmark::State& state)
{
    RawGlScene scene;
    DrawFrames(state, scene);
}
BENCHMARK(RawGlQuads)->Unit(benchmark::kMillisecond);

void LayerQuads(benchmark::State& state)
{
    LayerScene scene;
    DrawFrames(state, scene);
}
BENCHMARK(LayerQuads)->Unit(benchmark::kMillisecond);

const Vertex kPixel[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                         {0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                         {-0.5f, 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                         {0.5f, 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};

void RawGlProgramSwitch(benchmark::State& state)
{
    RawGlScene scene;
    int which = 0;
    for (auto _ : state) {
        // Alternates 1, 0, 1, so each draw follows a real change of program.
        scene.UseProgram(which ^= 1);
        scene.DrawQuad(kPixel);
    }
    scene.Finish();
}
BENCHMARK(RawGlProgramSwitch);

void LayerProgramCacheHit(benchmark::State& state)
{
    LayerScene scene;
    scene.Device()->SetRenderState(D3DRS_ALPHAREF, 0x80);
    scene.Device()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    DWORD alphaTest = FALSE;
    for (auto _ : state) {
        // TRUE is 1, so the exclusive or flips the value on every pass, starting with the test on.
        // Reference and function were set before the loop, so only the enable state changes.
        scene.Device()->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest ^= TRUE);
        scene.DrawQuad(kPixel);
    }
    scene.Finish();
}
BENCHMARK(LayerProgramCacheHit);

} // namespace
