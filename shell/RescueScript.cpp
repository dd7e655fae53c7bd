/*
 * Follows a rescue request from posting to collection. BTL_RequestRescue posts it, stores its id
 * with the party and sets the tools aside; BTL_SucceedRescue marks a request on the server, and
 * BTL_IsSucceedRescue reads that mark back. BTL_CollectRescue closes the request and returns the
 * id to 0, which stands for no request.
 */
#include "shell/RescueScript.h"

#include "shell/Login.h"
#include "shell/RescueExchange.h"
#include "core/ScriptServices.h"
#include "core/Settings.h"
#include "shell/services/OnlinePartyServices.h"

namespace {

constexpr int kBossStage = 2;
// Flag bytes 1 and 3 of a tool.
constexpr uint8_t kLostAtDifficulty0Byte1 = 0x10 | 0x20;
constexpr uint8_t kLostAtDifficulty0Byte3 = 0x20;
constexpr uint8_t kCarriedOnlyByte1 = 0x20 | 0x10 | 0x08 | 0x04;
constexpr uint8_t kCarriedOnlyByte3 = 0x20;

// Stage, floor within the stage and boss value as the server files them.
RescueRecord RecordOfStage()
{
    const StagePosition stage = GetOnlinePartyServices().GetStagePosition();
    RescueRecord record;
    record.stage = stage.stage;
    // Floors count from 1 within a stage: floor 13 of a stage that begins at 11 is filed as 3.
    record.floor = stage.floor - stage.firstFloor + 1;
    record.player = stage.player;
    record.boss = stage.stageValue == kBossStage ? 2 : 1;
    return record;
}

} // namespace

int BTL_GetRescueID() { return GetOnlinePartyServices().GetRescueId(); }

bool BTL_SucceedRescue(int rescueId)
{
    if (!IsLogin())
        return false;
    if (rescueId != 0)
        return CollectRescue(rescueId, kRescueFlagRescued);
    if (g_EnableRescue == 0)
        return false;
    const RescueRecord here = RecordOfStage();
    RescueRecord found;
    // The id is read only after the search has filled the record.
    return SearchRescue(here.stage, here.floor, here.boss, &found) && CollectRescue(found.id, kRescueFlagRescued);
}

bool BTL_IsSucceedRescue()
{
    const int id = GetOnlinePartyServices().GetRescueId();
    RescueRecord record;
    return id != 0 && IsLogin() && QueryRescue(id, &record) && record.flag == kRescueFlagRescued;
}

bool BTL_RequestRescue(int enemy)
{
    OnlinePartyServices& party = GetOnlinePartyServices();
    // The result is not checked: a new request is posted even when closing the old one fails.
    if (const int open = party.GetRescueId(); open != 0)
        CollectRescue(open, kRescueFlagClosed);
    RescueRecord record = RecordOfStage();
    record.enemy = enemy;
    const int id = PostRescue(record);
    // Without an id from the server the tools and the stored id stay as they are.
    if (id == 0)
        return false;
    party.SetRescueId(id);
    party.CopyBagToLostTools();
    const int difficulty = GetScriptServices().GetVar("Difficulty");
    party.FilterLostTools([difficulty](uint8_t* flags) { return KeepLostTool(flags, difficulty); });
    return true;
}

bool BTL_CollectRescue()
{
    OnlinePartyServices& party = GetOnlinePartyServices();
    // The tools come back whatever the server answers.
    CollectRescue(party.GetRescueId(), kRescueFlagClosed);
    party.MoveLostToolsToRecovered();
    party.SetRescueId(0);
    return party.HasRecoveredTools();
}

bool KeepLostTool(uint8_t* flags, int difficulty)
{
    if (difficulty < 0)
        return false;
    // A tool with flags[1] = 0x14 is lost at difficulty 0, since 0x14 & 0x30 is 0x10. At
    // difficulty 1 it is kept, and the mask 0x3C below clears the byte to 0. A lost tool's flags
    // are not changed.
    if (difficulty == 0 && ((flags[1] & kLostAtDifficulty0Byte1) != 0 || (flags[3] & kLostAtDifficulty0Byte3) != 0))
        return false;
    flags[1] &= static_cast<uint8_t>(~kCarriedOnlyByte1);
    flags[3] &= static_cast<uint8_t>(~kCarriedOnlyByte3);
    return true;
}
