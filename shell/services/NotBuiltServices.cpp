// The stand-ins used until the script engine, the game data, the effects and
// the dungeon install their services.
#include "shell/NotBuilt.h"
#include "shell/services/DungeonServices.h"
#include "shell/services/EffectServices.h"
#include "shell/services/GameDataServices.h"
#include "shell/services/ScriptServices.h"

namespace {

class NotBuiltScript final : public ScriptServices {
public:
    void ResetAdv() override { LogNotBuilt("ResetAdv"); }
    void RestartAdv() override { LogNotBuilt("RestartAdv"); }
    void ReleaseScript() override { LogNotBuilt("ReleaseScript"); }
    void _InitVar(bool) override { LogNotBuilt("_InitVar"); }
    void LoadVoiceSettings() override { LogNotBuilt("LoadVoiceSettings"); }
    int RunScriptAtLabel(const char*, const char*, int) override
    {
        LogNotBuilt("RunScriptAtLabel");
        return 0;
    }
    int RunMenuScriptAtLabel(const char*, const char*, int) override
    {
        LogNotBuilt("RunMenuScriptAtLabel");
        return 0;
    }
    bool IsScriptLabelExist(const char*, const char*) override { return false; }
    bool IsScriptStackEmpty() override { return true; }
    const char* GetScriptName() override { return nullptr; }
    const char* GetScriptLabel() override { return nullptr; }
    void AdvUpdate(double) override { LogNotBuilt("AdvUpdate"); }
    void AdvDraw() override { LogNotBuilt("AdvDraw"); }
    bool AdvWindowHook(HWND, UINT, WPARAM, LPARAM) override { return true; }
    void CaptureLayer(const char*, const char*, int, float) override { LogNotBuilt("CaptureLayer"); }
    void DumpState() override { LogNotBuilt("DumpState"); }
    void ToggleSkipMode() override { LogNotBuilt("ToggleSkipMode"); }
    void ToggleAutoMode() override { LogNotBuilt("ToggleAutoMode"); }
    void OpenBacklog() override { LogNotBuilt("OpenBacklog"); }
    bool CanToggleSkipMode() override { return false; }
    bool CanToggleAutoMode() override { return false; }
    bool CanOpenBacklog() override { return false; }
    int GetVar(const char*) override { return 0; }
    void SetVar(const char*, int) override { LogNotBuilt("SetVar"); }
    bool SaveScriptData(SaveData*) override
    {
        LogNotBuilt("SaveScriptData");
        return false;
    }
    const BYTE* LoadScriptData(const BYTE*, size_t) override
    {
        LogNotBuilt("LoadScriptData");
        return nullptr;
    }
    bool SetData(ScriptVariableCopy*, const BYTE*, size_t) override
    {
        LogNotBuilt("Script::SetData");
        return false;
    }
    void SetVarRaw(const char*, int32_t, int32_t) override { LogNotBuilt("Script::SetVarRaw"); }
};

class NotBuiltGameData final : public GameDataServices {
public:
    void InitGameData() override { LogNotBuilt("InitGameData"); }
};

class NotBuiltEffects final : public EffectServices {
public:
    void BeginEffectDraw() override { LogNotBuilt("BeginEffectDraw"); }
    void UpdateAllEffects(double) override { LogNotBuilt("UpdateAllEffects"); }
    void DrawEffectLayer(int, int, int) override { LogNotBuilt("DrawEffectLayer"); }
    void EndEffectDraw() override { LogNotBuilt("EndEffectDraw"); }
};

class NotBuiltDungeon final : public DungeonServices {
public:
    void UpdateBattleMode(double) override { LogNotBuilt("UpdateBattleMode"); }
    void DrawBattleMode() override { LogNotBuilt("DrawBattleMode"); }
    bool BattleWndProc(HWND, UINT, WPARAM, LPARAM) override { return true; }
};

template <typename Services, typename StandIn>
class Slot {
public:
    Services& Get() { return m_installed != nullptr ? *m_installed : m_standIn; }
    void Set(Services* services) { m_installed = services; }

private:
    StandIn m_standIn;
    Services* m_installed = nullptr;
};

Slot<ScriptServices, NotBuiltScript> g_script;
Slot<GameDataServices, NotBuiltGameData> g_gameData;
Slot<EffectServices, NotBuiltEffects> g_effects;
Slot<DungeonServices, NotBuiltDungeon> g_dungeon;

} // namespace

ScriptServices& GetScriptServices() { return g_script.Get(); }
void SetScriptServices(ScriptServices* services) { g_script.Set(services); }
GameDataServices& GetGameDataServices() { return g_gameData.Get(); }
void SetGameDataServices(GameDataServices* services) { g_gameData.Set(services); }
EffectServices& GetEffectServices() { return g_effects.Get(); }
void SetEffectServices(EffectServices* services) { g_effects.Set(services); }
DungeonServices& GetDungeonServices() { return g_dungeon.Get(); }
void SetDungeonServices(DungeonServices* services) { g_dungeon.Set(services); }
