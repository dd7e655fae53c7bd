/*
 * Installs each fake as its service or mode row in the constructor and takes it out again in the
 * destructor. Calls that matter for order go as text into the caller's list, which is held by
 * reference and so must outlive the fakes. Where a hook is set, it runs after its call is
 * recorded, so entries it causes come later in the list. Answers come from public fields a test
 * can change at any time, or are fixed.
 */
#include "tests/support/FakeServices.h"

#include <cfloat>
#include <cstdio>

#include "shell/DisplayMode.h"
#include "shell/FrameTick.h"
#include "core/GameMode.h"

std::string StepText(double step)
{
    // Both special cases are exact comparisons. DBL_MIN needs its own text because six decimals
    // would show it as "0.000000"; an ordinary step of 1.0 / 60.0 gives "0.016667".
    if (step == 0.0)
        return "0";
    if (step == DBL_MIN)
        return "min";
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", step);
    return text;
}

namespace {

// Building a std::string from a null pointer is undefined, so null arguments are logged as a word
// instead.
std::string Text(const char* text) { return text != nullptr ? text : "null"; }

} // namespace

FakeScriptServices::FakeScriptServices(CallLog& calls) : m_calls(calls)
{
    SetScriptServices(this);
    // The row's functions capture this, so the destructor has to replace the row before the object
    // is gone.
    InstallGameMode(MODE_ADV, {[this](double step) {
                                   m_calls.push_back("AdvUpdate(" + StepText(step) + ")");
                                   if (onAdvUpdate)
                                       onAdvUpdate(step);
                               },
                               [this] { m_calls.push_back("AdvDraw"); }, nullptr});
}
FakeScriptServices::~FakeScriptServices()
{
    SetScriptServices(nullptr);
    InstallGameMode(MODE_ADV, {});
}
void FakeScriptServices::ResetAdv() { m_calls.push_back("ResetAdv"); }
void FakeScriptServices::RestartAdv()
{
    m_calls.push_back("RestartAdv");
    if (onRestart)
        onRestart();
}
void FakeScriptServices::ReleaseScript() { m_calls.push_back("ReleaseScript"); }
void FakeScriptServices::_InitVar(bool clearAll) { m_calls.push_back(clearAll ? "_InitVar(1)" : "_InitVar(0)"); }
void FakeScriptServices::LoadVoiceSettings() { m_calls.push_back("LoadVoiceSettings"); }
void FakeScriptServices::SaveSampleVoices() { m_calls.push_back("SaveSampleVoices"); }
int FakeScriptServices::RunScriptAtLabel(const char* script, const char* label, int flag)
{
    m_calls.push_back("RunScriptAtLabel(" + Text(script) + "," + Text(label) + "," + std::to_string(flag) + ")");
    return 1;
}
int FakeScriptServices::RunMenuScriptAtLabel(const char* script, const char* label, int flag)
{
    m_calls.push_back("RunMenuScriptAtLabel(" + Text(script) + "," + Text(label) + "," + std::to_string(flag) + ")");
    return 1;
}
bool FakeScriptServices::IsScriptLabelExist(const char*, const char*) { return true; }
bool FakeScriptServices::IsScriptStackEmpty() { return stackEmpty; }
const char* FakeScriptServices::GetScriptName() { return "start"; }
const char* FakeScriptServices::GetScriptLabel() { return "top"; }
void FakeScriptServices::CaptureLayer(const char*, const char*, int, float)
{
    m_calls.push_back("CaptureLayer");
    if (onCapture)
        onCapture();
}
void FakeScriptServices::DumpState() { m_calls.push_back("DumpState"); }
void FakeScriptServices::ToggleSkipMode() { m_calls.push_back("ToggleSkipMode"); }
void FakeScriptServices::ToggleAutoMode() { m_calls.push_back("ToggleAutoMode"); }
void FakeScriptServices::OpenBacklog() { m_calls.push_back("OpenBacklog"); }
int FakeScriptServices::GetVar(const char* name)
{
    // Reads are not recorded, unlike SetVar, so polling a variable does not disturb the expected
    // call list.
    const auto found = variables.find(Text(name));
    return found != variables.end() ? found->second : 0;
}
void FakeScriptServices::SetVar(const char* name, int value)
{
    variables[Text(name)] = value;
    m_calls.push_back("SetVar(" + Text(name) + "," + std::to_string(value) + ")");
}
bool FakeScriptServices::SaveScriptData(SaveData*)
{
    m_calls.push_back("SaveScriptData");
    return true;
}
const BYTE* FakeScriptServices::LoadScriptData(const BYTE* block, size_t size)
{
    m_calls.push_back("LoadScriptData");
    // Reports the whole block as consumed: for a block of 16 bytes the result points just past the
    // 16th. The contents are not read.
    return block + size;
}
size_t FakeScriptServices::CheckScriptData(const BYTE*, size_t size)
{
    m_calls.push_back("CheckScriptData");
    return size;
}
bool FakeScriptServices::SetData(ScriptVariableCopy*, const BYTE*, size_t)
{
    m_calls.push_back("Script::SetData");
    return true;
}
void FakeScriptServices::SetVarRaw(const char* name, int32_t low, int32_t high)
{
    m_calls.push_back("Script::SetVarRaw(" + Text(name) + "," + std::to_string(low) + "," + std::to_string(high) + ")");
}

FakeGameDataServices::FakeGameDataServices(CallLog& calls) : m_calls(calls) { SetGameDataServices(this); }
FakeGameDataServices::~FakeGameDataServices() { SetGameDataServices(nullptr); }
void FakeGameDataServices::InitGameData() { m_calls.push_back("InitGameData"); }

FakeDungeonMode::FakeDungeonMode(CallLog& calls) : m_calls(calls)
{
    // The lambdas call virtual methods, so a derived class that overrides UpdateBattleMode or
    // DrawBattleMode gets the calls. An override that skips the base version also skips the
    // recording and, for updates, the hook.
    InstallGameMode(MODE_BATTLE, {[this](double step) { UpdateBattleMode(step); }, [this] { DrawBattleMode(); }, nullptr});
}
FakeDungeonMode::~FakeDungeonMode() { InstallGameMode(MODE_BATTLE, {}); }
void FakeDungeonMode::UpdateBattleMode(double step)
{
    m_calls.push_back("UpdateBattleMode(" + StepText(step) + ")");
    if (onUpdate)
        onUpdate(step);
}
void FakeDungeonMode::DrawBattleMode() { m_calls.push_back("DrawBattleMode"); }

FakeFrameHost::FakeFrameHost(CallLog& calls) : m_calls(calls) { SetFrameHost(this); }
FakeFrameHost::~FakeFrameHost() { SetFrameHost(nullptr); }
bool FakeFrameHost::IsMoviePlaying() { return moviePlaying; }
bool FakeFrameHost::CanDraw() { return canDraw; }
HRESULT FakeFrameHost::TestCooperativeLevel() { return cooperativeLevel; }
bool FakeFrameHost::ResetDevice()
{
    m_calls.push_back("ResetDevice");
    // A successful reset also ends the simulated loss, so the next TestCooperativeLevel returns
    // S_OK. With resetSucceeds false the stored level stays, and each further attempt is recorded
    // and fails again.
    if (resetSucceeds)
        cooperativeLevel = S_OK;
    return resetSucceeds;
}
void FakeFrameHost::PollInput(DWORD devices) { m_calls.push_back("PollInput(" + std::to_string(devices) + ")"); }
void FakeFrameHost::AdvanceSpriteGroup(double) {}
void FakeFrameHost::UpdatePlanes(double) {}
// Model and GUI steps go to their own vectors as numbers, and model draws to a counter. None of
// them appears in the shared list, so a test of call order will not see them.
void FakeFrameHost::UpdateModels(double step) { modelSteps.push_back(step); }
void FakeFrameHost::DrawModels() { ++modelDraws; }
void FakeFrameHost::UpdateGui(double step) { guiSteps.push_back(step); }
void FakeFrameHost::BeginScene() { m_calls.push_back("BeginScene"); }
void FakeFrameHost::Clear(DWORD, float, DWORD) { m_calls.push_back("Clear"); }
void FakeFrameHost::Set2DStates() {}
void FakeFrameHost::DrawPlanes() {}
void FakeFrameHost::DrawSpriteGroup() {}
void FakeFrameHost::DrawGui() {}
void FakeFrameHost::EndScene() { m_calls.push_back("EndScene"); }
HRESULT FakeFrameHost::Present()
{
    m_calls.push_back("Present");
    return presentResult;
}

void ResetFrameGlobals()
{
    // These globals outlive a test, so one that changes them would otherwise affect the next.
    // g_AppActive is the flag that starts at 1; the frame counters and times restart from zero.
    g_FramesSuspended = 0;
    g_DialogMode = 0;
    g_AppActive = 1;
    g_StepOneFrame = 0;
    g_DeviceResetRequest = 0;
    g_LastFrameTime = 0.0;
    g_FpsFrames = 0;
    g_FpsShownFrames = 0;
    g_FpsPeriodStart = 0.0;
    g_FpsPeriod = 0.0;
    g_GameMode = MODE_NONE;
    g_DialogModeDepth = 0;
}

FakeOnlinePartyServices::FakeOnlinePartyServices() { SetOnlinePartyServices(this); }
FakeOnlinePartyServices::~FakeOnlinePartyServices() { SetOnlinePartyServices(nullptr); }

void FakeOnlinePartyServices::FilterLostTools(const std::function<bool(uint8_t* flags)>& keep)
{
    std::vector<Tool> kept;
    // The loop works on a copy of each tool and passes keep a writable pointer to its four bytes,
    // so changes made by keep are stored with the tools it accepts. If it clears the first byte of
    // {1,0,0,0} and returns true, {0,0,0,0} is kept. Order is preserved.
    for (Tool tool : lostTools)
        if (keep(tool.data()))
            kept.push_back(tool);
    lostTools = kept;
}

void FakeOnlinePartyServices::MoveLostToolsToRecovered()
{
    // Replaces the earlier recovered tools rather than adding to them; with no lost tools, the
    // recovered list ends up empty.
    recoveredTools = lostTools;
    lostTools.clear();
}
