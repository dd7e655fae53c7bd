// The frame host over the program's Direct3D wrapper: what the frame tick
// draws goes to g_D3DApplication's device; the frame's sprites are group 0;
// the window toolkit comes from FrameHost.
#pragma once

#include "shell/FrameHost.h"

class DeviceFrameHost final : public FrameHost {
public:
    bool IsMoviePlaying() override;
    bool CanDraw() override;
    HRESULT TestCooperativeLevel() override;
    bool ResetDevice() override;
    void PollInput(DWORD devices) override;
    void AdvanceSpriteGroup(double step) override;
    void UpdatePlanes(double step) override;
    void UpdateModels(double step) override;
    void DrawModels() override;
    void BeginScene() override;
    void Clear(DWORD color, float depth, DWORD stencil) override;
    void Set2DStates() override;
    void DrawPlanes() override;
    void DrawSpriteGroup() override;
    void EndScene() override;
    HRESULT Present() override;
};

// Creates the device of the main window on the wrapper with the stored
// present settings, shows the window in the display's style, clears the
// picture to black and installs the host; false on failure.
bool CreateGameDevice(HWND window);
// Removes the host and releases the wrapper.
void ReleaseGameDevice();
