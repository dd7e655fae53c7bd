/*
 * Plays one effect forward in fixed steps of 1/60 s and pastes a picture of it at each requested
 * time, left to right, into one image. DrawEffectStrip makes the device, loads the optional model,
 * and swaps in its own random state, sound player and effect registry. For each time it then steps
 * the source, the model and the registry, draws a frame and copies it into its column. Everything
 * it swapped in is global state, so it is put back or cleared at the end, before the device is
 * released.
 */
#include "tools/effectview/EffectStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "effects/DelayEffect.h"
#include "effects/Registry.h"
#include "effects/Sound.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/system/Random.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "render/VertexMgr.h"
#include "tools/effectview/FieldLayerPasses.h"
#include "tools/common/HeadlessDevice.h"
#include "tools/effectview/EffectSource.h"
#include "tools/effectview/StripModel.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr float kCell = 5.0f;
// Two cells of 5 units on each side make the grid run from -10 to 10 on x and z.
constexpr int kCellsEachSide = 2;
const float kPosition[3] = {0.0f, 0.0f, 0.0f};
const float kTarget[3] = {0.0f, 0.0f, 10.0f}; // ahead, away from the camera
constexpr double kParameter = 0.5;

bool CreateDevice()
{
    // The release also covers the case where the call succeeds but no current device is set.
    if (!MakeHeadlessDevice(kStripFrameWidth, kStripFrameHeight, true) || D3D_CurrentDevice() == nullptr) {
        ReleaseHeadlessDevice();
        return false;
    }
    const D3DVECTOR eye{0.0f, 9.0f, -16.0f};
    const D3DVECTOR target{0.0f, 1.5f, 0.0f};
    const D3DVECTOR up{0.0f, 1.0f, 0.0f};
    D3D_SetPerspective(3.1415927f / 4, static_cast<float>(kStripFrameWidth) / kStripFrameHeight, 1.0f, 200.0f);
    D3D_SetLookAt(&eye, &target, &up);
    return true;
}

// The codes 12000 to 12007 take the value as a whole number, the others as a float. The clamp
// comes before the cast because converting an out-of-range double to int32_t is undefined: 3e9
// becomes 2147483647, and 2.7 is cut to 2.
void Fire(const EffectStripRequest& request)
{
    if (request.code >= 12000 && request.code <= 12007) {
        const double number = std::fmax(std::fmin(request.value, 2147483647.0), -2147483648.0);
        CreateDelayEffectWithValue(request.code, kPosition, static_cast<int32_t>(number), 0.0);
    } else {
        CreateDelayEffect(request.code, kPosition, static_cast<float>(request.value), 0.0, kTarget, kParameter);
    }
}

void DrawGrid(IDirect3DDevice9* device)
{
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    constexpr float kEdge = kCell * kCellsEachSide;
    constexpr int kLines = kCellsEachSide * 2 + 1;
    // Each of the 5 steps gives one line along z and one along x, two vertices each: 20 vertices,
    // drawn as 10 lines.
    Vertex lines[kLines * 4];
    for (int i = 0; i < kLines; ++i) {
        const float at = -kEdge + i * kCell;
        const D3DCOLOR color = 0xFF506070;
        lines[i * 4 + 0] = {at, 0.0f, -kEdge, color};
        lines[i * 4 + 1] = {at, 0.0f, kEdge, color};
        lines[i * 4 + 2] = {-kEdge, 0.0f, at, color};
        lines[i * 4 + 3] = {kEdge, 0.0f, at, color};
    }
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    g_D3DApplication->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The vertices carry no texture coordinates, so no texture may stay bound from an earlier
    // draw.
    device->SetTexture(0, nullptr);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_LINELIST, kLines * 2, lines, sizeof(Vertex));
}

// The grid and the model go down first, so that the effect layers are tested against their depth
// and blend over them. Returns false when the back buffer cannot be had or copied; the scene has
// been ended by then in either case.
bool DrawFrame(StripModel* model, platform::RgbaImage* frame)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF182028, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    DrawGrid(device);
    if (model != nullptr)
        model->Draw();
    // As the field scene leaves them: texture times vertex colour, alpha too.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    BeginEffectDraw();
    DrawEffectLayersAsOnAFloor();
    EndEffectDraw();
    device->EndScene();
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return false;
    const bool captured = SUCCEEDED(platform::d3d9::CaptureSurface(device, back, frame));
    // GetBackBuffer added a reference, which is given back whether or not the capture worked.
    back->Release();
    return captured;
}

// Counts the used entries of each batcher's pool, its size less its free entries; empty table
// slots are skipped.
int LiveParticles()
{
    int live = 0;
    for (const CVertexMgr* batcher : g_VertexMgrTable)
        if (batcher != nullptr)
            live += batcher->m_pool.Count() - batcher->m_pool.FreeCount();
    return live;
}

// Copies row by row, since a strip row is longer than a frame row. With five frames the strip is
// 1000 pixels wide, so row 1 of column 2 starts at pixel 1 * 1000 + 2 * 200 = 1400, byte 5600. The
// strip must already have its full size.
void Place(const platform::RgbaImage& frame, int column, platform::RgbaImage* strip)
{
    const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* from = frame.pixels.data() + y * rowBytes;
        uint8_t* to = strip->pixels.data() + (static_cast<size_t>(y) * strip->width + column * frame.width) * 4;
        std::copy(from, from + rowBytes, to);
    }
}

} // namespace

bool DrawEffectStrip(const EffectStripRequest& request, platform::RgbaImage* strip, std::string* report)
{
    if (!CreateDevice()) {
        *report = "no device to draw on";
        return false;
    }
    std::optional<StripModel> model;
    if (!request.model.empty()) {
        model.emplace(request.model);
        if (!model->Loaded()) {
            *report = "cannot load the model " + request.model;
            // No other global has been replaced yet, so only the device is undone. The model
            // object outlives it here, but holds a null pointer and has nothing to release.
            ReleaseHeadlessDevice();
            return false;
        }
    }
    const CRandom savedRandom = g_Random;
    // A fixed state makes the same request draw the same random numbers on each run.
    g_Random = {123456789, 362436069, 521288629, 88675123};
    std::string sounds;
    // The player keeps a reference to the local string, so it has to be removed before this
    // function returns. It notes only the file name after the last backslash.
    SetEffectSoundPlayer([&sounds](const char* path, LONG) {
        const char* name = std::strrchr(path, '\\');
        sounds += std::string(" ") + (name != nullptr ? name + 1 : path);
        return HRESULT(0);
    });
    InstallEffectRegistry();
    strip->width = kStripFrameWidth * static_cast<int>(request.times.size());
    strip->height = kStripFrameHeight;
    strip->pixels.assign(static_cast<size_t>(strip->width) * strip->height * 4, 0);

    // Held in an optional so that it can be destroyed by hand below, ahead of the device. It is
    // built after the registry is installed, which its constructor relies on.
    std::optional<EffectSource> source(std::in_place, request);
    if (request.source == EffectStripRequest::kKind)
        Fire(request);
    UpdateAllEffects(0.0);
    long frames = 0;
    bool drawn = true;
    for (size_t i = 0; i < request.times.size() && drawn; ++i) {
        // The frame count runs on across the times, so each one adds only the missing steps: 0.05
        // s is frame 3 and 0.15 s is frame 9, six steps later. A time equal to the one before adds
        // none.
        for (const long until = std::lround(request.times[i] / kStep); frames < until; ++frames) {
            source->Step(kStep);
            if (model)
                model->Step(kStep);
            UpdateAllEffects(kStep);
        }
        platform::RgbaImage frame;
        drawn = DrawFrame(model ? &*model : nullptr, &frame);
        if (drawn)
            Place(frame, static_cast<int>(i), strip);
        char line[64];
        std::snprintf(line, sizeof(line), "%.3f s: %d particles, sounds:", request.times[i],
                      LiveParticles() + source->SceneParticles());
        *report += line + (sounds.empty() ? std::string(" none") : sounds) + "\n";
        // Cleared so that the next line names only the sounds played after this frame.
        sounds.clear();
    }

    // Replaces the lines gathered so far, so a failed strip reports only its error.
    if (!drawn)
        *report = "cannot read a frame back";
    source.reset(); // its marker's pictures go while the device lives
    ClearAllEffects();
    model.reset();
    SetEffectRegistry(nullptr);
    SetEffectSoundPlayer(nullptr);
    g_Random = savedRandom;
    ReleaseHeadlessDevice();
    return drawn;
}
