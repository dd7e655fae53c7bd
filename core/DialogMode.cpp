/*
 * Counts nested dialog brackets and switches frames, device and cursor at the outermost pair.
 */
#include "core/DialogMode.h"

#include "engine/gfx/D3DApplication.h"
#include "core/CursorState.h"
#include "core/Disguise.h"

int g_FramesSuspended = 0;
int g_DialogMode = 0;
int g_DialogModeDepth = 0;

void SetDialogMode(bool on)
{
    if (on ? g_DialogModeDepth++ > 0 : g_DialogModeDepth == 0 || --g_DialogModeDepth > 0)
        return;
    g_DialogMode = on ? 1 : 0;
    // Frames stay suspended after the dialog if the black screen is still up.
    if (on)
        g_FramesSuspended = 1;
    else if (!IsBlackDisguiseUp())
        g_FramesSuspended = 0;
    if (IDirect3DDevice9* device = D3D_CurrentDevice())
        device->SetDialogBoxMode(on ? TRUE : FALSE);
    g_ShownCursorKind = 4;
    UpdateCursor();
}
