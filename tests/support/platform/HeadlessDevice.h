// A Direct3D device drawing off-screen (EGL, no window), with the helpers
// pixel tests share: pre-transformed vertices and reading the back buffer.
#pragma once

#include <gtest/gtest.h>

#include "platform/d3d9/D3D9.h"
#include "platform/os/PngFile.h"

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class HeadlessDevice : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    // A triangle strip covering (left, top)-(right, bottom) in screen pixels.
    void DrawQuad(float left, float top, float right, float bottom, D3DCOLOR color, float u0 = 0.0f,
                  float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
    // A managed A8R8G8B8 texture filled from ARGB pixels, rows top first.
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, const D3DCOLOR* pixels);
    platform::RgbaImage CaptureBackBuffer();
    // The pixel at (x, y) of a capture, as ARGB.
    static D3DCOLOR PixelAt(const platform::RgbaImage& image, int x, int y);

    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters{};
};
