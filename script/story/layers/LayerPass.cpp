/*
 * Runs the layer list through one update and one draw per frame. UpdateLayers sorts, steps each
 * plane or sprite, erases entries whose interpreter returns 0, and then lets the capture timer
 * copy the back buffer into its layer. DrawLayers sorts again, since a step may have changed a
 * priority after the first sort, and draws in list order. A scroll in the step pass sets
 * m_texelsMoved, which the draw pass turns into a vertex rewrite.
 */
#include "script/story/layers/LayerPass.h"

#include <cmath>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/Sprite.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/LayerCreate.h"
#include "script/story/layers/LayerSteps.h"

namespace {

struct PeriodicCapture {
    std::string layer;
    double interval = 0.0;
    double elapsed = 0.0;
};

PeriodicCapture g_capture;

void RunPeriodicCapture(double dt)
{
    if (!(g_capture.interval > 0.0))
        return;
    g_capture.elapsed += dt;
    if (g_capture.elapsed < g_capture.interval)
        return;
    // One capture a frame however short the interval; the remainder counts
    // towards the next (a loop of subtractions never ends for a tiny one).
    g_capture.elapsed = std::fmod(g_capture.elapsed, g_capture.interval);
    // Found by name at each capture, so no pointer outlives the layer; once it is gone the timer
    // stays off until SetPeriodicCapture is called again.
    CLayer* layer = FindLayer(g_capture.layer.c_str());
    if (layer == nullptr) {
        g_capture.interval = 0.0;
        return;
    }
    CopyBackBufferToPlane(layer, D3DTEXF_LINEAR);
}

// WalkSteps empties a list whose steps have all ended, so a non-empty one still has work to do.
bool HasSteps(const LayerEntry& entry)
{
    return entry.plane != nullptr ? !entry.plane->m_steps.empty() : !entry.sprite->steps.empty();
}

void DrawLayer(IDirect3DDevice9* device, CLayer& layer)
{
    if (layer.m_texelsMoved) {
        // The texture coordinates reach the vertex buffer only with a full
        // rewrite, which takes the colour from the plane again.
        layer.m_texelsMoved = false;
        layer.m_flags |= D3DPlane::kColorDirty;
        layer.Transform(true);
    }
    const bool repeats = layer.m_scrollX != 0.0f || layer.m_scrollY != 0.0f || layer.m_factorX != 1.0f ||
                         layer.m_factorY != 1.0f;
    // Coordinates outside 0..1 repeat the picture only under wrap addressing; clamp is put back
    // for the draws that follow.
    if (repeats) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    layer.Draw();
    if (repeats) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
}

} // namespace

void SetPeriodicCapture(const char* layer, double interval)
{
    g_capture.layer = layer != nullptr ? layer : "";
    g_capture.interval = interval > 0.0 ? interval : 0.0;
    g_capture.elapsed = 0.0;
}

void UpdateLayers(double dt)
{
    SortLayerList();
    for (auto entry = g_LayerList.begin(); entry != g_LayerList.end();) {
        int keep = 1;
        if (entry->plane != nullptr)
            keep = StepLayer(*entry->plane, dt);
        else if (entry->sprite != nullptr)
            keep = StepLayerSprite(*entry->sprite, dt);
        entry = keep != 0 ? std::next(entry) : g_LayerList.erase(entry);
    }
    RunPeriodicCapture(dt);
}

void DrawLayers()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    SortLayerList();
    for (LayerEntry& entry : g_LayerList) {
        if (entry.plane != nullptr)
            DrawLayer(device, *entry.plane);
        else if (entry.sprite != nullptr && (entry.sprite->sprite->m_flags & ISprite::kVisible) != 0)
            entry.sprite->sprite->Draw();
    }
    // Layers may bring their own blend factors, so ordinary alpha blending is set again for
    // whatever is drawn next.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

int LayerStepState(const char* name)
{
    const LayerEntry* entry = FindNamedLayerEntry(name);
    return entry == nullptr ? 0 : HasSteps(*entry) ? 2 : 1;
}
