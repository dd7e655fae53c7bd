/*
 * Moves the pointer step by step towards a target and draws the cursor as a textured quad in
 * back-buffer pixels. StepCursorAutoMove remembers in g_tracked where it last put the pointer, so
 * a move by the player can be told from its own and ends the automatic one. DrawSoftwareCursor
 * scales the pointer to the back buffer, calls KeepUnderCursor for the cell and only then draws
 * over it.
 */
#include "shell/Cursor.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/D3DApplication.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "core/DialogMode.h"
#include "shell/MainWindow.h"
#include "shell/UnderCursor.h"
#include "core/Settings.h"

namespace {

constexpr int kCellSize = 32;

// Where each kind's arrow points, inside its cell.
constexpr POINT kHotSpots[] = {{0, 0},   {1, 1},   {12, 1},  {9, 1},   {16, 31},
                               {16, 31}, {16, 31}, {16, 16}, {16, 16}, {16, 14}};

// Fractions carry over from frame to frame; a negative x means no position is tracked yet.
double g_tracked[2] = {-1.0, -1.0}; // where the move last put the pointer

// The pointer in the game's back-buffer pixels, which the client area shows
// stretched when their sizes differ (full screen).
bool PointerInBackBuffer(double* x, double* y)
{
    POINT pointer;
    RECT client;
    if (g_MainWindow == nullptr || !GetCursorPos(&pointer) || !ScreenToClient(g_MainWindow, &pointer) ||
        !GetClientRect(g_MainWindow, &client) || client.right <= 0 || client.bottom <= 0)
        return false;
    // A client rectangle starts at 0, so client.right is its width. With a back buffer 800 wide
    // shown 1600 wide, x = 400 becomes 200.
    const D3DPRESENT_PARAMETERS& parameters = g_D3DApplication->m_presentParameters;
    *x = pointer.x * static_cast<double>(parameters.BackBufferWidth) / client.right;
    *y = pointer.y * static_cast<double>(parameters.BackBufferHeight) / client.bottom;
    return true;
}

bool ClientPointer(POINT* pointer)
{
    return g_MainWindow != nullptr && GetCursorPos(pointer) && ScreenToClient(g_MainWindow, pointer);
}

void CancelTarget() { SetCursorTarget(-1, -1); }

} // namespace

// Each step covers about 1/speed of the remaining distance, so the move slows down near the
// target. From (0, 0) towards (100, 50) at speed 10, x gains (10 + 100 - 1) / 10 = 10.9 and y
// gains 5.9.
bool StepTowards(double position[2], const int target[2], int speed)
{
    const double divisor = std::max(speed, 1);
    double next[2];
    for (int axis = 0; axis < 2; ++axis)
        next[axis] = position[axis] + (divisor + (target[axis] - position[axis]) - 1.0) / divisor;
    // One axis that stays within its whole pixel is enough to end the move, and both axes then
    // jump to the target.
    const bool stalled = std::trunc(next[0]) == std::trunc(position[0]) || std::trunc(next[1]) == std::trunc(position[1]);
    if (stalled) {
        position[0] = target[0];
        position[1] = target[1];
        return false;
    }
    position[0] = next[0];
    position[1] = next[1];
    return true;
}

void StepCursorAutoMove()
{
    POINT pointer;
    if (!ClientPointer(&pointer))
        return;
    const POINT target = GetCursorTarget();
    if (!g_CursorAutoMove || target.x < 0) {
        g_tracked[0] = pointer.x;
        g_tracked[1] = pointer.y;
        return;
    }
    // SetCursorPos takes whole pixels, so the fractions are cut off before comparing; otherwise
    // the move's own rounding would count as the player's hand.
    const bool userMoved = g_tracked[0] >= 0 && (pointer.x != static_cast<LONG>(g_tracked[0]) ||
                                                 pointer.y != static_cast<LONG>(g_tracked[1]));
    if (userMoved || (pointer.x == target.x && pointer.y == target.y)) {
        CancelTarget();
        g_tracked[0] = pointer.x;
        g_tracked[1] = pointer.y;
        return;
    }
    if (g_tracked[0] < 0) {
        g_tracked[0] = pointer.x;
        g_tracked[1] = pointer.y;
    }
    const int goal[2] = {target.x, target.y};
    // The last step still moves the pointer: goal holds a copy of the target, so cancelling
    // affects later frames only.
    if (!StepTowards(g_tracked, goal, g_CursorSpeed))
        CancelTarget();
    POINT moved{static_cast<LONG>(g_tracked[0]), static_cast<LONG>(g_tracked[1])};
    ClientToScreen(g_MainWindow, &moved);
    SetCursorPos(moved.x, moved.y);
}

void DrawSoftwareCursor()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    double x = 0;
    double y = 0;
    ForgetUnderCursor();
    if (device == nullptr || CursorTexture() == nullptr || g_DialogMode || !PointerInBackBuffer(&x, &y) || x < 0 ||
        y < 0)
        return;
    // Keeps the index inside kHotSpots, whatever kind is set.
    const int kind = std::clamp(g_ShownCursorKind, 0, static_cast<int>(std::size(kHotSpots)) - 1);
    // The cell is shifted so that its hot spot lies on the pointer: kind 4 at (100, 100) starts at
    // (84, 69).
    const auto cellLeft = static_cast<LONG>(std::floor(x) - kHotSpots[kind].x);
    const auto cellTop = static_cast<LONG>(std::floor(y) - kHotSpots[kind].y);
    KeepUnderCursor(device, RECT{cellLeft, cellTop, cellLeft + kCellSize, cellTop + kCellSize});
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift maps each texel
    // onto one pixel.
    const float left = static_cast<float>(cellLeft) - 0.5f;
    const float top = static_cast<float>(cellTop) - 0.5f;
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };
    const D3DCOLOR white = 0xFFFFFFFF;
    const float size = kCellSize;
    const Vertex quad[] = {{left, top, 0, 1, white, 0, 0},
                           {left + size, top, 0, 1, white, 1, 0},
                           {left, top + size, 0, 1, white, 0, 1},
                           {left + size, top + size, 0, 1, white, 1, 1}};
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTexture(0, CursorTexture());
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    device->SetTexture(0, nullptr);
}

