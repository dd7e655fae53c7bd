// The baseline of the 2D benchmarks: pictures drawn as screen planes, each a
// cell of one texture at a place of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <vector>

#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DTexture.h"

// Makes `count` planes (cell(i) gives the source, corner(i) the top-left
// corner), draws them once per iteration, and releases them.
template <class Cell, class Corner>
void DrawPlanesBaseline(benchmark::State& state, D3DTexture* texture, int count, Cell cell, Corner corner)
{
    std::vector<D3DPlane*> planes;
    for (int i = 0; i < count; ++i) {
        const RECT source = cell(i);
        D3DPlane* plane = nullptr;
        D3D_CreateTexturePlane(texture, &plane, &source, 0, D3DPOOL_MANAGED);
        const POINT at = corner(i);
        plane->m_x = static_cast<float>(at.x);
        plane->m_y = static_cast<float>(at.y);
        plane->m_flags |= D3DPlane::kPositionDirty | D3DPlane::kDrawnByDrawPlanes;
        plane->Refresh();
        planes.push_back(plane);
    }
    for (auto _ : state) {
        D3D_DrawPlanes();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
    for (D3DPlane* plane : planes)
        plane->Release();
}
