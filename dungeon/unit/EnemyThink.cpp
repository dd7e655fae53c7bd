/*
 * Chooses what a unit other than the player does next, as a chain of steps that each settle an
 * action or name the step to follow. Decide first measures the player's position into the
 * Thinker's fields, ModeStep picks the entry point from the unit's stored action, and RunFrom
 * walks the steps until one calls Done, which writes the result. Geometry tests read the unit's
 * own cell, so a look ahead moves the unit for a moment and puts it back. The draws come from one
 * shared generator, so adding or reordering one changes those after it.
 */
#include "dungeon/unit/EnemyThink.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dungeon/PartyQueries.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/DirOffset.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"

namespace {

int32_t Draw() { return g_Random.NextInt(); }
// N must not be 0; with 1 the answer is always yes, though a draw is still spent.
bool OneIn(int32_t n) { return Draw() % n == 0; }
bool DrawOdd() { return Draw() % 2 == 1; }
int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }
// The remainder of a negative number is negative in C++, hence the second round: -1 gives 7, and 9
// gives 1.
int32_t Wrap8(int32_t d) { return ((d % 8) + 8) % 8; }
// Counts steps where a diagonal costs as much as a straight one: cells (3, 1) apart are at
// distance 3.
int32_t Chebyshev(RoguePoint a, RoguePoint b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// Far cells are clamped: no floor is this wide, and the sums stay in range.
int32_t ClampDelta(int64_t d) { return static_cast<int32_t>(std::clamp<int64_t>(d, -65536, 65536)); }

const RogueTile* TileAt(RoguePoint cell)
{
    return g_CurrentMap != nullptr ? g_CurrentMap->TileAt(cell.x, cell.y) : nullptr;
}

int32_t TileKind(RoguePoint cell)
{
    const RogueTile* tile = TileAt(cell);
    // A cell without a tile counts as wall, as does every cell when there is no map.
    return tile != nullptr ? tile->kind : kTileWall;
}

int32_t TileRoom(RoguePoint cell)
{
    const RogueTile* tile = TileAt(cell);
    // 0 stands for no room, which is why Approach accepts a shared room only above 0.
    return tile != nullptr ? tile->room : 0;
}

RoguePoint CellOf(const CBattleUnit& unit) { return {unit.cellX, unit.cellY}; }

RoguePoint Stepped(RoguePoint cell, int32_t direction)
{
    const GridSquare step = GetDirOffset(direction);
    return {cell.x + step.x, cell.y + step.y};
}

// Lets the geometry tests of a unit run from another cell, as if the unit
// had already made a step; the unit's own cell comes back at the end.
class ThoughtCell {
public:
    // Only the unit's cell fields change; the map's tiles are not touched and still show the unit
    // where it really stands.
    ThoughtCell(CBattleUnit* unit, RoguePoint cell) : m_unit(unit), m_saved(CellOf(*unit))
    {
        unit->cellX = cell.x;
        unit->cellY = cell.y;
    }
    ~ThoughtCell()
    {
        m_unit->cellX = m_saved.x;
        m_unit->cellY = m_saved.y;
    }
    // A copy would write the saved cell back a second time, perhaps after the unit has moved on.
    ThoughtCell(const ThoughtCell&) = delete;
    ThoughtCell& operator=(const ThoughtCell&) = delete;

private:
    CBattleUnit* m_unit;
    RoguePoint m_saved;
};

// The special action an unsettled (confused, silenced or slowed) unit of
// these races takes at once.
int32_t UnsettledSpecial(int32_t race)
{
    switch (race) {
    case RACE_MAYU: return 854;
    case RACE_MAYU2: return 857;
    case RACE_DRAGON: return 863;
    case RACE_DRAGON2: return 873;
    case RACE_NINETAIL: return 883;
    default: return 0;
    }
}

// The races whose specials depend on how many enemies are left.
bool CountsEnemies(int32_t race)
{
    // A race whose choice in ChooseSpecial reads m_enemyCount must be listed here, or its count
    // stays 0 and passes every test for a lone enemy.
    switch (race) {
    case RACE_MISYAGUGI:
    case RACE_NINETAIL:
    case RACE_B_OTAKU:
    case RACE_B_EEL:
    case RACE_WARRIOR: return true;
    default: return false;
    }
}

// Living enemies on the floor, the deciding one included.
int32_t CountLiveEnemies()
{
    int32_t count = 0;
    for (const CBtUnit* listed : g_UnitList) {
        const auto* unit = static_cast<const CBattleUnit*>(listed);
        if (unit->IsEnemy() && !unit->dead)
            ++count;
    }
    return count;
}

// The odds base of the summoning specials: the fewer enemies, the likelier.
int32_t CrowdBase(int32_t enemyCount, int32_t dist)
{
    // Used as n in OneIn, so a smaller result is likelier: three enemies at distance 2 give 8 * 2,
    // one chance in 16.
    const int32_t base = enemyCount <= 1 ? 2 : enemyCount <= 3 ? 8 : enemyCount <= 5 ? 32 : 128;
    return base * (dist <= 1 ? 3 : dist == 2 ? 2 : 1);
}

// A few directions collected to pick one of at random, kept on the stack.
class DirectionList {
public:
    // There is no bounds check: the array has one place for each of the eight directions, so a
    // caller must not add one twice.
    void Add(int32_t direction) { m_dirs[m_count++] = direction; }
    bool Empty() const { return m_count == 0; }
    // One of them by a draw; the list must not be empty.
    int32_t Pick() const { return m_dirs[static_cast<size_t>(Draw()) % m_count]; }

private:
    int32_t m_dirs[8] = {};
    size_t m_count = 0;
};

// The steps of the decision, in the order they fall through.
enum class Step { kVetoes, kSpecial, kAttack, kApproach, kIdle, kDone };

// Built anew for each decision, so no field carries over to the unit's next turn.
class Thinker {
public:
    // The decision goes to `out`, which may be the unit's own stored action:
    // that is read first and written once, at the end.
    Thinker(CBattleUnit* unit, CBattleUnit* player, BtAction& out)
        : m_unit(unit), m_player(player), m_race(unit->Id()), m_action(out)
    {
    }

    void Decide()
    {
        m_edit = g_BtData.stage == STAGE_EDIT;
        m_movement = m_unit->raceInfo != nullptr ? RaceMovement(*m_unit->raceInfo) : 0;
        m_confused = m_unit->Counter(kCounterConfusion) != 0;
        if (m_player == nullptr) {
            // Without a player the distance fields keep their defaults, so the only step to enter
            // is the idle one, which does not read them.
            RunFrom(ModeStep(Step::kIdle));
            return;
        }
        const RoguePoint own = CellOf(*m_unit);
        const RoguePoint target = CellOf(*m_player);
        // Widening before the subtraction keeps two cells at opposite ends of the 32-bit range
        // from overflowing.
        m_dx = ClampDelta(int64_t{target.x} - own.x);
        m_dy = ClampDelta(int64_t{target.y} - own.y);
        m_dist = std::max(std::abs(m_dx), std::abs(m_dy));
        // Only the signs count, so this is the first step to take and not the true bearing: an
        // offset of (5, 1) gives the diagonal (1, 1).
        m_dirToPlayer = DirFromDelta(Sign(m_dx), Sign(m_dy));
        m_line = m_unit->IsLineClear(m_dx, m_dy, false);
        m_aligned = m_dx == 0 || m_dy == 0 || std::abs(m_dx) == std::abs(m_dy);
        // This may cost a draw, and it comes before the stored action is looked at, so a unit that
        // keeps its stored action spends that draw too. It needs m_dist.
        m_flee = DecideFlight();
        RunFrom(ModeStep(Step::kVetoes));
    }

private:
    // A step hands on to the next one, or settles the action.
    Step Done(const BtAction& action)
    {
        m_action = action;
        return Step::kDone;
    }
    static Step GoTo(Step step) { return step; }

    BtAction Make(int32_t kind, int32_t dir, int32_t value = 0) const
    {
        return MakeAction(kind, m_unit, dir, value);
    }
    BtAction Move(int32_t first, int32_t second) const
    {
        BtAction action = MakeAction(kActionMove, m_unit, first);
        action.dir2 = second;
        return action;
    }
    BtAction Rest() const { return Make(kActionLoseTurn, m_unit->GetDir()); }
    BtAction Special(int32_t id) const { return Make(kActionSkill, m_dirToPlayer, id); }
    int32_t PlayerCounter(int counter) const { return m_player->Counter(counter); }
    bool CanStepDir(int32_t direction) const
    {
        int32_t taken = -1;
        // Wrapping here lets callers pass plain sums such as facing + 6 or m - 2.
        return m_unit->CanStepDir(Wrap8(direction), false, &taken, false);
    }

    // Kinds 0 and 1 decide anew; a move in progress goes on approaching; any
    // other stored action stays.
    Step ModeStep(Step fresh)
    {
        const int32_t kind = m_unit->storedAction.kind;
        if (kind == kActionNone || kind == kActionPass)
            return GoTo(fresh);
        // A unit that was moving skips the vetoes and the specials; it reaches the basic attack
        // only if its flight is cornered.
        if (kind == kActionMove)
            return GoTo(m_player != nullptr ? Step::kApproach : Step::kIdle);
        // When the output is the unit's own storedAction, this copies it onto itself and changes
        // nothing.
        return Done(m_unit->storedAction);
    }

    void RunFrom(Step step)
    {
        // The loop ends because the steps lead forward, except that Approach may send a cornered
        // unit back to Attack, which can happen only once.
        while (step != Step::kDone) {
            switch (step) {
            case Step::kVetoes: step = Vetoes(); break;
            case Step::kSpecial: step = SpecialStep(); break;
            case Step::kAttack: step = Attack(); break;
            case Step::kApproach: step = Approach(); break;
            case Step::kIdle: step = Done(Idle()); break;
            case Step::kDone: break;
            }
        }
    }

    // Decided once per turn. Races in the first group flee while they carry an item; the others
    // leave it to distance and a draw.
    bool DecideFlight() const
    {
        switch (m_race) {
        case RACE_PRETA:
        case RACE_OTAKU:
        case RACE_B_PRETA:
            return m_unit->item.id != 0;
        case RACE_MAYU:
        case RACE_MAYU2:
            return m_dist <= 2 && DrawOdd();
        case RACE_NINETAIL: {
            const int32_t n = m_dist <= 1 ? 5 : m_dist == 2 ? 4 : m_dist == 3 ? 3 : 2;
            // The nearer the player, the likelier the flight: four times in five at distance 1,
            // but only every second time from distance 4 on.
            return Draw() % n != 0;
        }
        default:
            return false;
        }
    }

    Step Vetoes()
    {
        // This comes before sleep and paralysis: a boss rests, while any other unit goes on to
        // idle and so neither attacks nor approaches.
        if (PlayerWearsMio())
            return IsBossId(m_race) ? Done(Rest()) : GoTo(Step::kIdle);
        // A race whose movement is 0 rests here as well, before a special or an attack is
        // considered.
        if (m_unit->Counter(kCounterSleep) != 0 || m_unit->Counter(kCounterParalysis) != 0 || m_movement == 0)
            return Done(Rest());
        const bool silenced = m_unit->Counter(kCounterSilence) != 0;
        if (m_confused || silenced || m_unit->Counter(kCounterSlow) != 0) {
            if (const int32_t id = UnsettledSpecial(m_race); id != 0)
                return Done(Special(id));
        }
        // Confusion and silence bar the specials but not the basic attack; a unit that is merely
        // slowed still gets to choose a special.
        return GoTo(m_confused || silenced ? Step::kAttack : Step::kSpecial);
    }

    Step SpecialStep()
    {
        if (CountsEnemies(m_race))
            m_enemyCount = CountLiveEnemies();
        // From a room cell the reach of a line widens: the cell beyond.
        bool line = m_line;
        // With the player at offset (2, 1) the signs are (1, 1), so the cell tested is (2, 2). A
        // neighbour counts as in line without a test.
        if (!line && (TileKind(CellOf(*m_unit)) == kTileRoom || TileKind(CellOf(*m_player)) == kTileRoom))
            line = m_dist > 1 ? m_unit->IsLineClear(2 * Sign(m_dx), 2 * Sign(m_dy), true) : true;
        const int32_t id = ChooseSpecial(line);
        return id != 0 ? Done(Special(id)) : GoTo(Step::kAttack);
    }

    // The race's special action, 0 for none.
    int32_t ChooseSpecial(bool line) const
    {
        // Conditions stand before the draws, so a draw is spent only where its result matters. In
        // the edit stage m_edit comes before many of them and makes the special certain once its
        // conditions hold.
        const int32_t d = m_dist;
        const bool carries = m_unit->item.id != 0;
        const int32_t actions = GetTurnByte(m_unit->status, kTurnActionCount);
        switch (m_race) {
        case RACE_SPIDER:
        case RACE_B_SPIDER:
            return line && PlayerCounter(kCounterSlow) == 0 && d == 2 && (m_edit || OneIn(8)) ? 111 : 0;
        case RACE_PRETA:
        case RACE_OTAKU:
        case RACE_B_PRETA:
            return line && !carries && d <= 1 && (m_edit || DrawOdd()) ? 141 : 0;
        case RACE_TOAD:
            return line && PlayerCounter(kCounterSleep) == 0 && d <= 1 && (m_edit || DrawOdd()) ? 151 : 0;
        case RACE_ADZUKI:
            return line && PlayerCounter(kCounterSlow) == 0 && d == 2 && (m_edit || DrawOdd()) ? 181 : 0;
        case RACE_MERMAID:
            return line && PlayerCounter(kCounterSleep) == 0 && d <= 1 && (m_edit || DrawOdd()) ? 191 : 0;
        case RACE_TENGU:
        case RACE_B_TENGU:
        case RACE_B_TENGU2:
            return m_unit->Counter(kCounterHaste) == 0 && (d == 2 || d == 3) ? 211 : 0;
        case RACE_SNOWLADY:
            return line && d <= 2 ? 231 : 0;
        case RACE_NEPENTHES:
            return line && d <= 2 && (m_edit || OneIn(4)) ? 241 : 0;
        case RACE_CYCLOPS:
            return line && PlayerCounter(kCounterConfusion) == 0 && d <= 1 && (m_edit || DrawOdd()) ? 251 : 0;
        case RACE_SLIME:
        case RACE_SLIME2:
            return line && d <= 2 && (m_edit || OneIn(4)) ? 262 : 0;
        case RACE_SATORI:
            return m_unit->Counter(kCounterMindReading) == 0 && d <= 3 && (m_edit || OneIn(3)) ? 271 : 0;
        case RACE_NURARIHYON:
            return line && d <= 1 && OneIn(4) ? 281 : 0;
        case RACE_NOBUSUMA:
            return d <= 1 && OneIn(3) ? 311 : 0;
        case RACE_TRENTO:
            return d == 2 ? 811 : 0;
        case RACE_MISYAGUGI:
            // The two draws are separate: a lone enemy next to the player takes 822 half the time,
            // 821 a quarter of the time, and otherwise goes on to the basic attack.
            if (m_enemyCount <= 1 && DrawOdd())
                return 822;
            return d <= 1 && DrawOdd() ? 821 : 0;
        case RACE_GOZU:
            return Horned(kCounterAttackUp, 832, 831);
        case RACE_MEZU:
            return Horned(kCounterDefenceUp, 842, 841);
        case RACE_MAYU:
            return Cocoon(actions, 852, 853);
        case RACE_MAYU2:
            return Cocoon(actions, 855, 856);
        case RACE_DRAGON: {
            const double hp = m_unit->status.param.values[kStatHp];
            const double maxHp = m_unit->status.param.values[kStatMaxHp];
            // Below a fifth of full health, so with a maximum of 100 this starts at 19. If the
            // draw fails, the other special still gets its chance.
            if (hp < 0.2 * maxHp && OneIn(3))
                return 862;
            return PlayerCounter(kCounterSilence) == 0 && d <= 1 && DrawOdd() ? 861 : 0;
        }
        case RACE_DRAGON2:
            if (d == 2 && DrawOdd())
                return 871;
            // Certain from distance 5, one in three at 3 or 4, and not possible nearer; at least
            // one counted action is needed in each case.
            return actions >= 1 && (d >= 5 || (d >= 3 && d <= 4 && OneIn(3))) ? 872 : 0;
        case RACE_NINETAIL:
            return NineTail();
        case RACE_OSHIRA:
            return WhiteHorse(892, 891);
        case RACE_OSHIRA2:
            return WhiteHorse(902, 901);
        case RACE_MAMUSHI:
            return Viper(line);
        case RACE_B_OTAKU:
            if (m_enemyCount <= 1 && DrawOdd())
                return 941;
            return line && !carries && d <= 1 && (m_edit || OneIn(5)) ? 141 : 0;
        case RACE_B_EEL:
            return m_enemyCount <= 1 && DrawOdd() ? 951 : 0;
        case RACE_WARRIOR:
            return Warrior(line);
        default:
            return 0;
        }
    }

    int32_t Horned(int counter, int32_t boost, int32_t strike) const
    {
        // With the counter clear, the boost is certain at distance 2. Next to the player it comes
        // half the time, and the strike then gets half of what is left.
        if (m_unit->Counter(counter) == 0 && (m_dist == 2 || DrawOdd()))
            return boost;
        return m_dist <= 1 && DrawOdd() ? strike : 0;
    }

    int32_t Cocoon(int32_t actions, int32_t aimed, int32_t far) const
    {
        // This returns first, so the far action is left for a player out of line or beyond 6:
        // offset (4, 1) gives it one chance in four, offset (7, 0) makes it certain.
        if (m_aligned && m_dist >= 2 && m_dist <= 6)
            return aimed;
        return actions >= 2 && (m_dist >= 5 || (m_dist >= 2 && m_dist <= 4 && OneIn(4))) ? far : 0;
    }

    int32_t WhiteHorse(int32_t boost, int32_t strike) const
    {
        // Both counters must have run out. At distance 2 or 3 no draw is made and the boost is
        // certain.
        if (m_unit->Counter(kCounterAttackUp) == 0 && m_unit->Counter(kCounterHaste) == 0 &&
            (m_dist == 2 || m_dist == 3 || DrawOdd()))
            return boost;
        return m_dist <= 1 && OneIn(3) ? strike : 0;
    }

    int32_t NineTail() const
    {
        if (m_aligned) {
            // One in six next to the player, one in three at distance 2, every second time from 3
            // to 6, and never beyond.
            if (m_dist <= 1 ? OneIn(6) : m_dist == 2 ? OneIn(3) : m_dist <= 6 && Draw() % 2 == 0)
                return 881;
        }
        if (OneIn(CrowdBase(m_enemyCount, m_dist)))
            return 882;
        int32_t traps = 0;
        int32_t revealed = 0;
        for (const CBtUnit* listed : g_UnitList) {
            // The unit list holds traps among the other units, so they are picked out by id before
            // their state is read.
            if (!IsTrapId(listed->Id()))
                continue;
            ++traps;
            if ((static_cast<const CBattleUnit*>(listed)->state.flags & kStateRevealed) != 0)
                ++revealed;
        }
        // With ten or more traps and none of them revealed, no further action is chosen here.
        if (revealed == 0 && traps > 9)
            return 0;
        constexpr int32_t kByRevealed[] = {2, 64, 48, 32, 16, 8, 4};
        // With ten or more traps, each one revealed raises the chance: one revealed gives 64,
        // tripled to 192 next to the player, while six give 4. Entry 0 of the table is not
        // reached, because no revealed trap is handled first.
        int32_t n = revealed == 0 || traps <= 9 ? 2 : revealed <= 6 ? kByRevealed[revealed] : 2;
        n *= m_dist <= 1 ? 3 : m_dist == 2 ? 2 : 1;
        return OneIn(n) ? 884 : 0;
    }

    int32_t Viper(bool line) const
    {
        if (PlayerCounter(kCounterSleep) != 0) {
            if (!line)
                return 0;
            // For a sleeping neighbour, poison turns the odds round: without it 932 comes three
            // times in four, with it once in four. What is left falls through to 931.
            if (PlayerCounter(kCounterPoison) != 0 ? m_dist <= 1 && OneIn(4) : m_dist <= 1 && Draw() % 4 != 0)
                return 932;
            if (m_dist == 2 && OneIn(4))
                return 931;
            return m_dist <= 1 && Draw() % 4 != 0 ? 931 : 0;
        }
        if (!line)
            return 0;
        if (m_dist == 2)
            return Draw() % 4 != 0 ? 931 : 0;
        // An awake neighbour meets two draws in turn: 931 a quarter of the time, 933 three times
        // in sixteen, otherwise nothing.
        if (m_dist <= 1) {
            if (OneIn(4))
                return 931;
            return OneIn(4) ? 933 : 0;
        }
        return 0;
    }

    int32_t Warrior(bool line) const
    {
        int32_t loose = 0;     // identified and not worn
        int32_t stealable = 0; // not worn, may be taken
        // One item can count in both sums, since being identified and being stealable are separate
        // flags.
        for (const BtItem& item : g_BtData.tools) {
            if (item.Has(kItemEquipped10 | kItemEquipped20 | kItemEquipped30))
                continue;
            if (!item.Has(kItemUnidentified))
                ++loose;
            if (item.Has(kItemStealable))
                ++stealable;
        }
        if (line && m_dist <= 2) {
            // More than four such items double the chance from one in four to one in two. With
            // none the draw is not made.
            if (loose != 0 && OneIn(loose > 4 ? 2 : 4))
                return 961;
            if (stealable != 0 && OneIn(stealable > 4 ? 2 : 4))
                return 962;
        }
        // Neither a clear line nor nearness is required here; distance only shifts the odds.
        return OneIn(CrowdBase(m_enemyCount, m_dist)) ? 963 : 0;
    }

    Step Attack()
    {
        if (m_flee)
            return GoTo(Step::kApproach);
        // The race id doubles as the skill id of the basic attack and is passed on as the action's
        // value.
        const SKILLINFO* attack = g_BtData.FindSkillInfo(m_race);
        if (attack == nullptr)
            return GoTo(Step::kApproach);
        // Short attacks look for the player on the eight neighbouring cells. Longer ones go by
        // distance and a clear line, and band or projectile shapes also need one of the eight
        // straight directions: at offset (2, 1) they are refused even with range 3.
        if (attack->range < 2) {
            const RoguePoint target = CellOf(*m_player);
            for (int32_t d = 0; d < 8; ++d) {
                const GridSquare step = GetDirOffset(d);
                // Confusion does not stop the attack but sends it in a random direction, and only
                // once the player is found within reach.
                if (Stepped(CellOf(*m_unit), d) == target && m_unit->IsLineClear(step.x, step.y, false))
                    return Done(Make(kActionAttack, m_confused ? Draw() % 8 : d, m_race));
            }
        } else if (attack->range >= m_dist && m_line &&
                   (m_aligned || (attack->shape != kSkillAreaBand && attack->shape != kSkillAreaProjectile))) {
            return Done(Make(kActionAttack, m_confused ? Draw() % 8 : m_dirToPlayer, m_race));
        }
        return GoTo(Step::kApproach);
    }

    // A step towards M from `from`, or one a little aside; -1 when none.
    int32_t StepTowards(RoguePoint from, int32_t m) const
    {
        // CanStepDir tests from the unit's current cell, so the second half-step has to be tried
        // from where the first one ends.
        ThoughtCell thought(m_unit, from);
        if (CanStepDir(m))
            return m;
        // Chooses which side to try first, so that units do not all pass an obstacle the same way.
        // With m 0 and s 1 the order is 0, 1, 7, 2, 6.
        const int32_t s = m_edit ? -1 : DrawOdd() ? -1 : 1;
        for (int32_t deviation : {s, -s, 2 * s, -2 * s})
            if (CanStepDir(m + deviation))
                return Wrap8(m + deviation);
        return -1;
    }

    Step Approach()
    {
        if ((m_race == RACE_MAYU || m_race == RACE_MAYU2) && m_dist >= 2 && DrawOdd())
            return Done(Rest());
        // Negative movement means a step every other turn: after a move the unit rests.
        if (m_movement < 0 && GetTurnByte(m_unit->status, kTurnLastAction) == kActionMove)
            return Done(Rest());
        if (m_confused)
            return GoTo(Step::kIdle);
        const RoguePoint target = CellOf(*m_player);
        const int32_t playerRoom = TileRoom(target);
        int32_t m = Wrap8(m_dirToPlayer);
        int32_t steps[2] = {-1, -1};
        RoguePoint at = CellOf(*m_unit);
        for (int pass = 0; pass < 2; ++pass) {
            // The direction is aimed at the player again before the second pass, so it has to be
            // turned round in both.
            if (m_flee)
                m = Wrap8(m + 4);
            // The numbers centre on 8, a full turn: 7 acts as one direction back and 9 as one on.
            // This makes the race sway instead of walking straight.
            if (m_race == RACE_NURARIHYON || m_race == RACE_B_NURARIHYON || m_race == RACE_CAT)
                m = Wrap8(m + (Draw() % 3 != 0 ? RandomRange(7, 9) : RandomRange(6, 10)));
            const int32_t room = TileRoom(at);
            // The player is followed only within a shared room or from at most 3 cells away.
            // Otherwise the step stays -1 and the unit goes on to idle. m_dist is still the
            // distance before the first half-step.
            if ((room > 0 && room == playerRoom) || m_dist <= 3)
                steps[pass] = StepTowards(at, m);
            if (pass == 0 && steps[0] < 0)
                return GoTo(Step::kIdle);
            // Movement of 1 or less ends after one half-step. If the second one finds no way, it
            // stays -1 and the first still counts.
            if (pass == 1 || m_movement <= 1) {
                const RoguePoint end = steps[pass] >= 0 ? Stepped(at, steps[pass]) : at;
                // A flight that would still end beside the player turns into an attack, unless the
                // unit now stands in a passage.
                if (m_flee && Chebyshev(end, target) <= 1 && TileKind(CellOf(*m_unit)) != kTilePassage) {
                    // Must be cleared before going back: Attack sends a fleeing unit straight here
                    // again, and the two would call each other without end.
                    m_flee = false;
                    return GoTo(Step::kAttack);
                }
                return Done(Move(steps[0], steps[1]));
            }
            at = Stepped(at, steps[0]);
            // Once beside the player with a clear line, the unit gives up its second half-step so
            // as not to walk past.
            if (!m_flee && Chebyshev(at, target) <= 1) {
                ThoughtCell thought(m_unit, at);
                if (m_unit->IsLineClear(target.x - at.x, target.y - at.y, false))
                    return Done(Move(steps[0], -1));
            }
            // Aims anew from the cell reached, since a step aside may have changed the direction
            // to the player.
            m = Wrap8(DirFromDelta(Sign(target.x - at.x), Sign(target.y - at.y)));
        }
        return Done(Move(steps[0], steps[1]));
    }

    BtAction Idle() const
    {
        const int32_t facing = m_unit->GetDir();
        if (m_edit)
            return Make(kActionPass, facing);
        const RoguePoint own = CellOf(*m_unit);
        if (!m_confused && TileKind(own) == kTilePassage) {
            DirectionList ways;
            // Straight on or a quarter turn to either side; diagonals are left out. Turning back
            // is tried only when all three are blocked, so a unit does not pace to and fro in a
            // corridor.
            for (int32_t turn : {0, 2, 6})
                if (CanStepDir(facing + turn))
                    ways.Add(Wrap8(facing + turn));
            if (!ways.Empty())
                return Move(ways.Pick(), -1);
            if (CanStepDir(facing + 4))
                return Move(Wrap8(facing + 4), -1);
        }
        if (m_race == RACE_NURIKABE && TileKind(own) == kTileRoom) {
            if (const int32_t way = TowardsNearestExit(own); way >= 0)
                return Move(way, -1);
        }
        return Wander(facing);
    }

    // The wall's walk to the nearest way out of its room; -1 when blocked.
    int32_t TowardsNearestExit(RoguePoint own) const
    {
        // Kept between calls: a wall walks every turn.
        static std::vector<RoguePoint> exits;
        // The buffer is shared by all units and still holds the last caller's exits.
        exits.clear();
        if (g_CurrentMap == nullptr || !g_CurrentMap->GetRoomExits(TileRoom(own), &exits) || exits.empty())
            return -1;
        RoguePoint goal = exits[0];
        // Only a strictly nearer exit replaces the goal, so the first listed wins a tie.
        for (const RoguePoint& exit : exits)
            if (Chebyshev(own, exit) < Chebyshev(own, goal))
                goal = exit;
        const int32_t sx = Sign(goal.x - own.x);
        const int32_t sy = Sign(goal.y - own.y);
        const int32_t straight = DirFromDelta(sx, sy);
        if (straight >= 0 && CanStepDir(straight))
            return straight;
        // When the diagonal is blocked, its two straight parts are tried: for signs (1, -1) these
        // are (1, 0) and (0, -1).
        DirectionList ways;
        if (sx != 0 && CanStepDir(DirFromDelta(sx, 0)))
            ways.Add(DirFromDelta(sx, 0));
        if (sy != 0 && CanStepDir(DirFromDelta(0, sy)))
            ways.Add(DirFromDelta(0, sy));
        if (ways.Empty())
            return -1;
        return ways.Pick();
    }

    BtAction Wander(int32_t facing) const
    {
        DirectionList listed;
        const RoguePoint own = CellOf(*m_unit);
        for (int32_t d = 0; d < 8; ++d) {
            if (!CanStepDir(d))
                continue;
            // Keeps its heading two times in three, so the walk looks purposeful. Directions with
            // a lower number have had their passage test by then.
            if (d == facing && Draw() % 3 != 0)
                return Move(d, -1);
            // A passage draws the unit in more readily the closer its number is to the facing:
            // facing 2, direction 3 has one chance in three, direction 6 one in six. The draw is
            // spent before the tile is looked at.
            if (Draw() % (std::abs(facing - d) + 2) == 0 && TileKind(Stepped(own, d)) == kTilePassage)
                return Move(d, -1);
            listed.Add(d);
        }
        if (listed.Empty())
            return Make(kActionPass, facing);
        return Move(listed.Pick(), -1);
    }

    CBattleUnit* m_unit;
    CBattleUnit* m_player;
    int32_t m_race;
    bool m_edit = false;
    // 0 keeps the unit in place, a negative value lets it step every other turn, and above 1 it
    // gets two half-steps.
    int32_t m_movement = 0;
    bool m_confused = false;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_dist = 0;
    int32_t m_dirToPlayer = -1;
    bool m_line = false;
    bool m_aligned = false;
    bool m_flee = false;
    int32_t m_enemyCount = 0;
    // Refers to the caller's action, which must outlive the Thinker.
    BtAction& m_action;
};

// A unit off the field (or a floor without a map) wanders blindly.
BtAction RandomMove(CBattleUnit* unit)
{
    if (!unit->placed && !unit->offGrid && g_CurrentMap != nullptr) {
        if (RogueTile* tile = g_CurrentMap->TileAt(unit->cellX, unit->cellY)) {
            // Units of a race and other things stand in separate slots of a tile. The slot is
            // emptied only if it still names this unit, since another may have taken the cell.
            CBattleUnit*& slot = IsRaceId(unit->Id()) ? tile->unit : tile->object;
            if (slot == unit)
                slot = nullptr;
        }
    }
    // The direction is not tested against walls or other units.
    BtAction action = MakeAction(kActionMove, unit, Draw() % 8);
    return action;
}

} // namespace

namespace {

void Think(CBattleUnit* unit, BtAction& out)
{
    if (!unit->placed || g_CurrentMap == nullptr)
        out = RandomMove(unit);
    else
        Thinker(unit, g_PlayerUnit, out).Decide();
}

} // namespace

BtAction ThinkUnit(CBattleUnit* unit)
{
    // The unit's stored action is read but not replaced, unlike in DecideAction.
    BtAction action;
    Think(unit, action);
    return action;
}

// The stored action is both input and output here. The reference stays tied to the unit, so the
// next decision changes what it shows.
const BtAction& CBattleUnit::DecideAction()
{
    Think(this, storedAction);
    return storedAction;
}
