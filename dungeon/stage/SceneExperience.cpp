// Experience for the player and what a new level brings: the messages, the
// popup and the skills each character learns.
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "dungeon/battle/ActionSupport.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitPoints.h"
#include "effects/DelayEffect.h"
#include "gamedata/BtData.h"
#include "gamedata/ItemName.h"

namespace {

constexpr int32_t kCharacters[] = {10, 20, 30};
constexpr int32_t kLevelUpPopup = 12001;

// How many skills a character of the party knows at the party's level.
int32_t SkillCountOf(int32_t race)
{
    // The race is swapped in a copy, so the party's own status keeps its race.
    BtStatus status = g_BtData.player;
    status.race = race;
    return status.GetSkillCount();
}

void LogLearnedSkills(CBtScene* scene, int32_t race, int32_t before)
{
    BtStatus status = g_BtData.player;
    status.race = race;
    const int32_t after = status.GetSkillCount();
    const std::string name = BTL_GetItemName(race);
    // The new skills sit in the slots from the old count up: with 3 known before and 5 after,
    // slots 3 and 4 are logged. An unchanged count logs nothing.
    for (int32_t slot = before; slot < after; ++slot) {
        const SKILLINFO* skill = g_BtData.FindSkillInfo(status.GetSkillId(slot));
        const std::string skillName =
            skill != nullptr ? std::string(skill->name, strnlen(skill->name, sizeof skill->name)) : std::string();
        AddSceneLog(scene, FormatBattleMessage("$0%s%s%s@%s は/ $0%s%s%s を/覚えた%s@c！", "[80ffff]", name.c_str(), "[]",
                                               "a", "[ff80ff]", skillName.c_str(), "[]", BattleMessageTail(1, 3)));
    }
}

} // namespace

// Adds experience to the player unit and levels it up once the threshold is reached. The unit's
// status is copied to the party data, levelled there and copied back before the unit is
// recalculated.
void CBtScene::GainExp(double amount)
{
    CBattleUnit* player = g_PlayerUnit;
    // An infinite or NaN amount is refused because, once added, it would stay in the running
    // total.
    if (player == nullptr || !std::isfinite(amount))
        return;
    const double next = player->status.param.values[kStatNextExp];
    if (next == 0)
        return;
    player->status.param.values[kStatExp] = player->status.param.values[kStatExp] + amount;
    // A next value below 0 marks the top of the table: no level lies ahead.
    if (next < 0 || player->status.param.values[kStatExp] < next)
        return;

    // These counts must be taken before SetPlayerLevel, since LogLearnedSkills compares them with
    // the counts at the new level.
    int32_t before[std::size(kCharacters)];
    for (size_t i = 0; i < std::size(kCharacters); ++i)
        before[i] = SkillCountOf(kCharacters[i]);
    g_BtData.player = player->status;
    g_BtData.SetPlayerLevel(-1);
    player->status = g_BtData.player;
    AddSceneLog(this, FormatBattleMessage("$0レベルが/上がった%s@c！", BattleMessageTail(1, 3)));
    if (IsLaughterTailOn())
        AddSceneLog(this, FormatBattleMessage("うおおおおｗ力がｗあふれてｗきたああああｗｗｗ@c！！"));
    PlaySeDelayed("se076", 100, 0.0);
    const D3DXVECTOR3 label = GetUnitLabelPoint(*player);
    CreateDelayEffect(kLevelUpPopup, &label.x, 0.0f, 0.0, nullptr, 0.0);
    for (size_t i = 0; i < std::size(kCharacters); ++i) {
        // With two or more in the party all three characters are reported; alone, just the
        // player's own.
        if (g_BtData.playerNum >= 2 || kCharacters[i] == player->Id())
            LogLearnedSkills(this, kCharacters[i], before[i]);
    }
    RecalcPlayerUnit(player);
}
