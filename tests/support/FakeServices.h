// Recording fakes of the neighbouring subsystems and the frame host. Every
// call is appended to one shared list, so tests can check the order of calls
// across services. Installed for the lifetime of the object.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/FrameHost.h"
#include "shell/services/EffectServices.h"
#include "shell/services/GameDataServices.h"
#include "shell/services/OnlinePartyServices.h"
#include "core/ScriptServices.h"

using CallLog = std::vector<std::string>;

// Also installs itself as the story scenes' mode row ("AdvUpdate(step)",
// "AdvDraw").
class FakeScriptServices : public ScriptServices {
public:
    explicit FakeScriptServices(CallLog& calls);
    ~FakeScriptServices() override;

    bool stackEmpty = false;
    bool resumable = true; // what CanResumeAt answers
    std::function<void(double)> onAdvUpdate;
    // Runs after a CaptureLayer call is recorded (to read the back buffer).
    std::function<void()> onCapture;
    // Runs after a RestartAdv call is recorded (to reset as the story does).
    std::function<void()> onRestart;
    // What GetVar answers (0 for a name not here); SetVar stores here too.
    std::map<std::string, int> variables;

    void ResetAdv() override;
    void RestartAdv() override;
    void ReleaseScript() override;
    void _InitVar(bool clearAll) override;
    void LoadVoiceSettings() override;
    void SaveSampleVoices() override;
    int RunScriptAtLabel(const char* script, const char* label, int flag) override;
    int RunMenuScriptAtLabel(const char* script, const char* label, int flag) override;
    bool IsScriptLabelExist(const char* script, const char* label) override;
    bool CanResumeAt(const char*, const char*) override { return resumable; }
    bool IsScriptStackEmpty() override;
    const char* GetScriptName() override;
    const char* GetScriptLabel() override;
    void CaptureLayer(const char* layerName, const char* spriteName, int priority, float scale) override;
    void DumpState() override;
    void ToggleSkipMode() override;
    void ToggleAutoMode() override;
    void OpenBacklog() override;
    bool CanToggleSkipMode() override { return true; }
    bool CanToggleAutoMode() override { return true; }
    bool CanOpenBacklog() override { return true; }
    int GetVar(const char* name) override;
    void SetVar(const char* name, int value) override;
    bool SaveScriptData(SaveData* save) override;
    const BYTE* LoadScriptData(const BYTE* block, size_t size) override;
    size_t CheckScriptData(const BYTE* block, size_t size) override;
    bool SetData(ScriptVariableCopy* store, const BYTE* block, size_t size) override;
    void SetVarRaw(const char* name, int32_t low, int32_t high) override;

private:
    CallLog& m_calls;
};

class FakeGameDataServices final : public GameDataServices {
public:
    explicit FakeGameDataServices(CallLog& calls);
    ~FakeGameDataServices() override;
    void InitGameData() override;

private:
    CallLog& m_calls;
};

// The party as the online services see it: plain fields, each tool only its
// flag bytes.
class FakeOnlinePartyServices final : public OnlinePartyServices {
public:
    using Tool = std::array<uint8_t, 4>;
    FakeOnlinePartyServices();
    ~FakeOnlinePartyServices() override;

    StagePosition stage;
    int rescueId = 0;
    std::vector<Tool> bag, lostTools, recoveredTools;

    StagePosition GetStagePosition() override { return stage; }
    int GetRescueId() override { return rescueId; }
    void SetRescueId(int id) override { rescueId = id; }
    void CopyBagToLostTools() override { lostTools = bag; }
    void FilterLostTools(const std::function<bool(uint8_t* flags)>& keep) override;
    void MoveLostToolsToRecovered() override;
    bool HasRecoveredTools() override { return !recoveredTools.empty(); }
};

// The dungeon's mode row (mode 4), recording "UpdateBattleMode(step)" and
// "DrawBattleMode".
class FakeDungeonMode {
public:
    explicit FakeDungeonMode(CallLog& calls);
    virtual ~FakeDungeonMode();

    std::function<void(double)> onUpdate;

    virtual void UpdateBattleMode(double step);
    virtual void DrawBattleMode();

private:
    CallLog& m_calls;
};

// A device that is always ready unless told otherwise.
class FakeFrameHost final : public FrameHost {
public:
    explicit FakeFrameHost(CallLog& calls);
    ~FakeFrameHost() override;

    bool canDraw = true;
    bool moviePlaying = false;
    HRESULT cooperativeLevel = S_OK;
    bool resetSucceeds = true;
    HRESULT presentResult = S_OK;
    std::vector<double> guiSteps; // the step each UpdateGui saw
    std::vector<double> modelSteps; // the step each UpdateModels saw
    int modelDraws = 0;

    bool IsMoviePlaying() override;
    bool CanDraw() override;
    HRESULT TestCooperativeLevel() override;
    bool ResetDevice() override;
    void PollInput(DWORD devices) override;
    void AdvanceSpriteGroup(double step) override;
    void UpdatePlanes(double step) override;
    void UpdateModels(double step) override;
    void DrawModels() override;
    void UpdateGui(double step) override;
    void BeginScene() override;
    void Clear(DWORD color, float depth, DWORD stencil) override;
    void Set2DStates() override;
    void DrawPlanes() override;
    void DrawSpriteGroup() override;
    void DrawGui() override;
    void EndScene() override;
    HRESULT Present() override;

private:
    CallLog& m_calls;
};

// Formats a step for call lists: "0", "min" (smallest positive double) or
// the value with six decimals.
std::string StepText(double step);

// Puts the frame tick's globals back to their values at program start.
void ResetFrameGlobals();
