// What the frame tick needs of the screen: the device, input, the 2D layers
// and presenting. The built-in host draws with the Direct3D wrapper's device
// into the main window (and, with no device, ends frames before drawing).
// Tests install a recording fake.
#pragma once

#include "platform/d3d9/D3D9Results.h"
#include "platform/win32/Types.h"

class FrameHost {
public:
    virtual ~FrameHost() = default;

    virtual bool IsMoviePlaying() = 0;
    // The wrapper and device exist and the main window is shown, not minimised.
    virtual bool CanDraw() = 0;
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual bool ResetDevice() = 0;
    virtual void PollInput(DWORD devices) = 0;
    virtual void AdvanceSpriteGroup(double step) = 0;
    virtual void UpdatePlanes(double step) = 0;
    // The sample's model, under the 2D layers (none by default).
    virtual void UpdateModels(double) {}
    virtual void DrawModels() {}
    // The window toolkit's update and drawing.
    virtual void UpdateGui(double step);
    virtual void BeginScene() = 0;
    virtual void Clear(DWORD color, float depth, DWORD stencil) = 0;
    // Point filtering, no depth or fog, alpha blending.
    virtual void Set2DStates() = 0;
    virtual void DrawPlanes() = 0;
    virtual void DrawSpriteGroup() = 0;
    virtual void DrawGui();
    virtual void EndScene() = 0;
    virtual HRESULT Present() = 0;
};

FrameHost& GetFrameHost();
void SetFrameHost(FrameHost* host); // null: the built-in host
