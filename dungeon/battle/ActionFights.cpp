// Kinds 3 and 4: a unit's attack and its skills.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "dungeon/PartyQueries.h"
#include "dungeon/battle/ActionKinds.h"
#include "dungeon/battle/ActionSupport.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "dungeon/unit/UnitPoints.h"
#include "effects/DelayEffect.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/DirOffset.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kLevateinnEffect = 1003; // the action id of the sword's poison
constexpr int32_t kHpToOneSkill = 31;
// Given both to the skill's animation and to its resolution, so a change here keeps the two in
// step.
constexpr double kSkillTime = 1.2;
// Large enough to stand for a whole gauge: through CostLoss a table cost of 5 becomes -5, while a
// cost of -1 becomes -9999.
constexpr double kUnlimitedCost = 9999.0;
constexpr int32_t kSkillCastEffect = 13002;

bool Contains(std::initializer_list<int32_t> ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The animation a skill plays.
const char* SkillLabel(int32_t skill)
{
    if (Contains({12, 23, 111, 181, 191, 211, 231, 251, 262, 271, 311, 852, 853, 854, 881, 882, 883, 884, 941, 951},
                 skill))
        return "SKILL2";
    if (skill == 24)
        return "PITCH";
    if (Contains({151, 241, 961, 962}, skill))
        return "SKILL3";
    if (Contains({822, 832, 842, 862, 863, 872, 873, 892, 902, 932, 933, 963}, skill))
        return "CAST";
    // An id in none of the lists ends here, so 931 plays SKILL1 while its neighbours 932 and 933
    // play CAST.
    return "SKILL1";
}

// The direction's offset is multiplied by the distance: with an offset of (1, 0), distance 2 from
// cell (4, 7) gives (6, 7). The result can be null, so callers test it before reading the tile.
RogueTile* TileAhead(const CBattleUnit& unit, int32_t direction, int32_t distance)
{
    if (g_CurrentMap == nullptr)
        return nullptr;
    const GridSquare step = GetDirOffset(direction);
    return g_CurrentMap->TileAt(unit.cellX + step.x * distance, unit.cellY + step.y * distance);
}

bool IsUnitAhead(const CBattleUnit& unit, int32_t direction)
{
    const RogueTile* tile = TileAhead(unit, direction, 1);
    return tile != nullptr && tile->unit != nullptr;
}

// The attack of the player's characters changes with what they wear; every
// other unit attacks with its race's action.
int32_t ChooseAttackId(const CBattleUnit& actor, int32_t direction)
{
    // The player is told by pointer, not by race: another unit of the same race switches on 0,
    // takes the default case and attacks with its own id.
    const bool isPlayer = &actor == g_PlayerUnit;
    switch (isPlayer ? actor.Id() : 0) {
    case RACE_KAEDE:
        // The first match wins, so the order is the priority: the sword gives 15 even when one of
        // the sets below is complete as well.
        if (IsEquipped(SWORD_LEVATEINN))
            return 15;
        if (HasHeroSet())
            return 17;
        if (HasShinkenSet())
            return 16;
        if (HasMitama())
            return 18;
        break;
    case RACE_TSUBAKI:
        if (HasMusou())
            return 25;
        break;
    case RACE_CHIAKI: {
        // Silence is looked at first and gives 36 or 37 by whether a unit stands on the next cell.
        // Without silence an empty cell gives 35, and an occupied one leaves the switch for the
        // plain race id.
        const bool ahead = IsUnitAhead(actor, direction);
        if (actor.Counter(kCounterSilence) != 0)
            return ahead ? 36 : 37;
        if (!ahead)
            return 35;
        break;
    }
    default: break;
    }
    return actor.Id();
}

bool WieldsLevateinn(const CBattleUnit& actor)
{
    // IsEquipped takes no unit, so the pointer and race tests are what tie the sword to this
    // actor.
    return &actor == g_PlayerUnit && actor.Id() == RACE_KAEDE && IsEquipped(SWORD_LEVATEINN);
}

// Reveals the traps that are not dormant on the cells the attack reaches
// (two for the spear) and names those that were hidden.
std::vector<std::string> RevealTrapsAhead(const CBattleUnit& actor, int32_t direction)
{
    std::vector<std::string> found;
    const int32_t reach = actor.Id() == RACE_TSUBAKI ? 2 : 1;
    for (int32_t distance = 1; distance <= reach; ++distance) {
        const RogueTile* tile = TileAhead(actor, direction, distance);
        CBattleUnit* trap = tile != nullptr ? tile->object : nullptr;
        // A dormant trap stays hidden and unnamed, but the loop goes on to the next cell, so the
        // spear can still reveal a trap behind it.
        if (trap == nullptr || !trap->IsTrap() || trap->IsDormant())
            continue;
        // Has to be read before the flag is set below, or no trap would count as newly found.
        if ((trap->state.flags & kStateRevealed) == 0)
            found.push_back(UnitDisplayName(*trap));
        trap->state.flags |= kStateRevealed;
        trap->SetVisible(true, false);
    }
    return found;
}

// A cost of the skill table as a loss: a negative cost takes everything.
double CostLoss(double cost) { return -(cost < 0 ? kUnlimitedCost : cost); }

std::string SkillName(const SKILLINFO* skill)
{
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // still read correctly. An unknown skill gives an empty name.
    return skill != nullptr ? std::string(skill->name, strnlen(skill->name, sizeof skill->name)) : std::string();
}

} // namespace

// Traps are revealed before the attack is resolved, but their names are held back so that their
// lines follow the attack's own line in the log.
ActionResult PlayAttack(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    actor->SetActionAnime("ATTACK0", 0, 0, action.dir);
    actor->PlaySound(g_Random.NextInt() % 2 == 0 ? 9 : 8, 0, 0);
    if (actor == g_PlayerUnit && actor->Id() == RACE_KAEDE && IsEquipped(SWORD_MIO))
        PlaySeDelayed("sb081", 100, 0.2);
    const std::vector<std::string> found = RevealTrapsAhead(*actor, action.dir);
    const int32_t attackId = ChooseAttackId(*actor, action.dir);
    // Paid before the attack is resolved, so the sword takes its price whatever ResolveAttack then
    // returns.
    if (WieldsLevateinn(*actor))
        PayWeaponPrice(scene, actor, kLevateinnEffect);
    double values[7];
    CopyStatusValues(actor->status, values);
    // The attack is announced only when ResolveAttack returns true; the trap lines below do not
    // depend on it.
    if (ResolveAttack(scene, MakeAction(kActionAttack, actor, action.dir, attackId), values, 0.0, false, true))
        LogUnitLine(scene, "$0%s%s%s@%s の/@f$0攻撃%s！@g", actor, 1, 3);
    for (const std::string& name : found) {
        AddSceneLog(scene, FormatBattleMessage("$0%s%s%s を/みつけた%s@c!", "[40ff40]", name.c_str(), "[]",
                                               BattleMessageTail(1, 3)));
        PlaySeDelayed("sb050", 100, 0.0);
    }
    return {};
}

ActionResult PlaySkill(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    const int32_t skillId = action.value;
    // May be null for an id the table does not hold: the skill is then logged without a name and
    // still resolved, but no table cost is taken.
    const SKILLINFO* skill = g_BtData.FindSkillInfo(skillId);
    const std::string name = UnitDisplayName(*actor);
    const std::string skillName = SkillName(skill);
    AddSceneLog(scene, FormatBattleMessage("$0%s%s%s@%s の技/ @f$0%s%s%s%s！！@g", GetNameColor(actor), name.c_str(),
                                           "[]", GetNameSuffix(actor), "[ff80ff]", skillName.c_str(), "[]",
                                           BattleMessageTail(2, 4)));
    actor->SetActionAnime(SkillLabel(skillId), 0, kSkillTime, action.dir);
    // These three ids map onto sounds 11 to 13, so 932 plays sound 12, but with 1.0 as the second
    // argument where the other skills pass 0.
    if (skillId >= 931 && skillId <= 933)
        actor->PlaySound(11 + (skillId - 931), 1.0, 0);
    else
        actor->PlaySound(12, 0, 0);
    const D3DXVECTOR3 head = GetUnitHeadPoint(*actor);
    CreateDelayEffect(kSkillCastEffect, &head.x, 0.0f, 0.0, nullptr, 0.0);
    double values[7];
    CopyStatusValues(actor->status, values);
    ResolveAttack(scene, MakeAction(kActionSkill, actor, action.dir, skillId), values, kSkillTime, false, true);

    // This skill skips the table's costs altogether and gives 3 spirit instead. For the others the
    // spirit cost decides: a skill whose spirit is 0 pays nothing, not even the HP or fullness its
    // row may name.
    if (skillId == kHpToOneSkill) {
        QueueOutcome(scene, actor, 0.0).spiritChange = 3.0;
    } else if (skill != nullptr && skill->spirit != 0) {
        double hp = CostLoss(skill->hpCondition);
        if (WieldsLevateinn(*actor)) {
            FeedWeaponPoison(scene, actor, kLevateinnEffect);
            // The sword's 3 HP are added to the skill's own HP cost instead of going through
            // PayWeaponPrice, so one record carries both: a cost of 5 becomes -5, then -8.
            hp -= 3.0;
        }
        // Taken after the poison has been resolved, and nothing else is queued while the reference
        // is in use.
        BtOutcome& cost = QueueOutcome(scene, actor, 0.0);
        cost.fullnessChange = CostLoss(skill->fullness);
        // For a protected unit the loss is raised to zero, so -8 becomes 0; fullness and spirit
        // are still paid.
        cost.hpChange = IsHpProtected(*actor) ? std::max(hp, 0.0) : hp;
        cost.spiritChange = CostLoss(skill->spirit);
    }
    return {};
}
