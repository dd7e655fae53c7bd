// Mode 3's life: beginning a roll, the frame update with the skip keys and
// the closing fade, the draw of the whole screen, and the return.
#include "shell/staffroll/StaffRoll.h"

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/OverlayStates.h"
#include "engine/system/Log.h"
#include "engine/system/Registry.h"
#include "platform/win32/Keyboard.h"
#include "shell/ScreenPictureStates.h"
#include "core/GameMode.h"
#include "core/MusicPlayer.h"
#include "core/ScreenLayout.h"
#include "core/ScriptServices.h"
#include "core/Settings.h"

// Owned here. A list with no rolls counts as complete in DrawStaffRoll, which is how a roll that
// failed to load still finds its way out of the mode.
std::list<std::unique_ptr<CStaffRoll>> g_StaffRolls;
int32_t g_StaffRollSavedMode = MODE_NONE;
double g_StaffRollFade = DBL_MAX;
bool g_StaffRollDone = false;
bool g_StaffRollBlack = false;

namespace {

// The fade counter runs in seconds. The factor 0.25 in DrawStaffRoll is one over this length, so
// the two must change together.
constexpr double kFadeSeconds = 4.0;
constexpr double kFastForward = 10.0;

bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }
bool SkipKeyHeld() { return g_StaffSkip != 0 && (Held(VK_ESCAPE) || Held(VK_RBUTTON)); }

void SetStaffRollStates(IDirect3DDevice9* device)
{
    SetOverlayStates(device);
    SetScreenPictureStates(device);
}

} // namespace

bool BeginStaffRoll(const char* name, bool black)
{
    g_StaffRollFade = DBL_MAX;
    g_StaffRollBlack = black;
    g_StaffRollSavedMode = g_GameMode;
    // The mode changes before the file is read. If Load then fails, the list stays empty, the next
    // draw reports completion and the next update starts the closing fade.
    g_GameMode = MODE_STAFFROLL;
    g_StaffRolls.clear();
    g_StaffRollDone = false;

    // The first roll on a machine cannot be skipped; every later one can.
    DWORD skip = 0;
    if (!RegReadValue("main", "StaffSkip", &skip, sizeof skip, nullptr))
        skip = 0;
    // The value read above is the one used for this roll, so the 1 written here takes effect from
    // the next roll on.
    if (skip == 0)
        RegWriteDword("main", "StaffSkip", 1);
    g_StaffSkip = static_cast<int32_t>(skip);

    auto roll = std::make_unique<CStaffRoll>();
    if (!roll->Load(name != nullptr ? name : "")) {
        LogPrintf("staffroll begin error(new CStaffRoll)");
        return false;
    }
    g_StaffRolls.push_back(std::move(roll));
    return true;
}

void EndStaffRoll()
{
    g_StaffRolls.clear();
    g_StaffRollFade = DBL_MAX;
    g_StaffRollDone = false;
    // With MODE_NONE saved there is nothing to return to, and the current mode is left as it is.
    if (g_StaffRollSavedMode != MODE_NONE)
        g_GameMode = g_StaffRollSavedMode;
}

void UpdateStaffRoll(double step)
{
    const bool fast = g_StaffSkip != 0 && Held(VK_CONTROL);
    // Read once, so that all rolls advance by the same music position.
    const DWORD music = GetMusicPosition();
    for (const auto& roll : g_StaffRolls)
        roll->clock.Advance(step, fast, music);
    // DBL_MAX means no fade is running. One starts on a skip key or on the completion found by the
    // last draw; once started, it runs on even if the key is released.
    if (g_StaffRollFade == DBL_MAX) {
        if (!SkipKeyHeld() && !g_StaffRollDone)
            return;
        g_StaffRollFade = 0.0;
    }
    // While fast-forwarding, the four-second fade takes 0.4 seconds.
    g_StaffRollFade += fast ? step * kFastForward : step;
    if (g_StaffRollFade >= kFadeSeconds) {
        // The back buffer still holds the last frame with the pointer drawn
        // over it: the kept picture is the roll's own, drawn afresh.
        DrawStaffRoll();
        // The picture must be taken before EndStaffRoll, which deletes the rolls it shows.
        GetScriptServices().CaptureLayer(nullptr, nullptr, 0, 1.0f);
        EndStaffRoll();
    }
}

void DrawStaffRoll()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device != nullptr) {
        SetStaffRollStates(device);
        // Clear reaches only the current viewport, so it is widened to the whole screen for the
        // black clear and put back before the rolls draw.
        const D3DVIEWPORT9 kept = g_D3DApplication->m_viewport;
        const D3DVIEWPORT9 whole{0, 0, static_cast<DWORD>(g_ScreenWidth), static_cast<DWORD>(g_ScreenHeight),
                                 kept.MinZ, kept.MaxZ};
        g_D3DApplication->SetViewport(&whole);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        g_D3DApplication->SetViewport(&kept);
        D3D_ColorFill(nullptr, g_StaffRollBlack ? 0xFF000000 : 0xFFFFFFFF);
    }
    // Assume completion and let any unfinished roll withdraw it; the loop does not stop early,
    // because Draw must run for each roll.
    g_StaffRollDone = true;
    for (const auto& roll : g_StaffRolls)
        if (!roll->Draw())
            g_StaffRollDone = false;
    if (device != nullptr && g_StaffRollFade != DBL_MAX) {
        const auto alpha = static_cast<DWORD>(static_cast<int>(g_StaffRollFade * 255.0 * 0.25));
        D3D_ColorFill(nullptr, (alpha << 24) + (g_StaffRollBlack ? 0 : 0xFFFFFF));
    }
    // A key seen here is remembered until the next update, even if it has been released by then.
    if (SkipKeyHeld())
        g_StaffRollDone = true;
}

void InstallStaffRollMode()
{
    InstallGameMode(MODE_STAFFROLL, {[](double step) { UpdateStaffRoll(step); }, [] { DrawStaffRoll(); }, nullptr});
}

bool _BeginStaffroll(const char* name, bool black) { return BeginStaffRoll(name, black); }
