// The action sequencer: what each kind leaves on the stage, the turn it
// uses and the units it replaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "dungeon/battle/UnitActions.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

// Each test starts with the player alone to act from the room that SetUpPlayerRoom builds. The
// cases count on the player standing at cell (3, 3): positions such as (3, 4) and (3, 5) are one
// and two steps to the south.
class UnitActions : public BattleWorld {
protected:
    UnitActions() { SetUpPlayerRoom(); }
};

TEST_F(UnitActions, ASwitchOfMemberUsesNoTurnAndLeavesNoTraceOfTheOldUnit)
{
    g_BtData.playerNum = 2;
    // The flag is set by hand so that a 1 on the new unit can be told apart from the 0 of a
    // freshly made one.
    SetTurnByte(player->status, kTurnHasTurn, 1);
    player->SetDir(DIR_EAST);
    // A serial is kept instead of relying on the pointer, because the switch removes the old unit
    // and reading through the pointer afterwards would touch freed memory.
    const uint64_t oldSerial = player->serial;

    EXPECT_EQ(RunUnitAction(scene, MakeMemberAction(kActionSwitchMember, player, RACE_TSUBAKI)), 0);
    EXPECT_EQ(FindUnitBySerial(oldSerial), nullptr) << "the old figure is gone";
    // The switch makes a new unit, so g_PlayerUnit has to be read again; from here on the
    // fixture's player pointer is stale.
    CBattleUnit* member = g_PlayerUnit;
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->Id(), RACE_TSUBAKI);
    EXPECT_EQ(g_CameraTargetUnit, member);
    EXPECT_EQ(member->cellX, 3);
    EXPECT_EQ(member->cellY, 3);
    EXPECT_EQ(member->GetDir(), DIR_EAST);
    EXPECT_EQ(g_CurrentMap->TileAt(3, 3)->unit, member);
    EXPECT_EQ(GetTurnByte(member->status, kTurnHasTurn), 1) << "the turn is still the player's";
    EXPECT_FALSE(scene->autoSavePending);
    // The record belongs to the new unit, not to the one that asked for the switch. Exactly one is
    // expected: 3 points of fullness and no HP.
    const std::vector<BtOutcome> records = OutcomesFor(member);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fullnessChange, -3.0);
    EXPECT_EQ(records[0].hpChange, 0.0) << "no upkeep for a switch";

    scene->outcomes.clear();
    GiveItem(ORNAMENT_HUNGRY, 1, true);
    // The piece just given is the last in the list, so back() is the ornament. It is marked as
    // worn before the second switch, which then queues no record at all, where the first one
    // queued a fullness loss of 3.
    g_BtData.tools.back().flags |= kItemEquipped20;
    EXPECT_EQ(RunUnitAction(scene, MakeMemberAction(kActionSwitchMember, member, RACE_KAEDE)), 0);
    EXPECT_TRUE(scene->outcomes.empty()) << "the hungry ornament spares the switch its fullness";

    // A refused switch returns 0, just as a successful one does, since neither uses a turn. The id
    // of the unit in the field is what tells them apart: it is still the character from the second
    // switch.
    EXPECT_EQ(RunUnitAction(scene, MakeMemberAction(kActionSwitchMember, g_PlayerUnit, 110)), 0);
    EXPECT_EQ(g_PlayerUnit->Id(), RACE_KAEDE) << "only a party character takes the field";
}

TEST_F(UnitActions, ThrowingTheSpearThatComesBackCostsThreeHpUnlessProtected)
{
    // The costs field says whether a price record is queued at all, hp what that record holds. The
    // two differ for the protected thrower, whose record exists but takes 0.0 HP.
    struct Case {
        const char* name;
        int32_t item;
        bool protectedHp;
        bool costs;
        double hp;
        int32_t piecesLeft;
    };
    const Case cases[] = {
        {"the returning spear", SPEAR_GUNGNIR, false, true, -3.0, 1},
        {"the returning spear on a protected thrower", SPEAR_GUNGNIR, true, true, 0.0, 1},
        {"any other spear flies off", kSpear, false, false, 0.0, 0},
    };
    for (const Case& c : cases) {
        // Bag, records and flying serial are reset for each case, so that the piece count, the
        // price and FlyingObject() speak for this throw alone.
        g_BtData.tools.clear();
        scene->outcomes.clear();
        scene->flyingObjectSerial = 0;
        player->status.equipFlags = c.protectedHp ? 0x1 : 0;
        const int32_t slot = GiveItem(c.item);
        EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionThrow, player, DIR_EAST, slot)), 1) << c.name;
        // The thrower can have other records from the same turn. A delay of 0.2 together with an
        // unset ready flag singles out the price of the throw.
        std::vector<BtOutcome> price;
        for (const BtOutcome& outcome : OutcomesFor(player))
            if (outcome.delay == 0.2 && !outcome.ready)
                price.push_back(outcome);
        EXPECT_EQ(price.size(), c.costs ? 1u : 0u) << c.name;
        // The size check above does not stop the test when it fails, so the first element is read
        // just when there is one.
        if (!price.empty()) {
            EXPECT_EQ(price[0].hpChange, c.hp) << c.name;
        }
        EXPECT_EQ(g_BtData.CountToolItem(c.item, false), c.piecesLeft) << c.name;
        CBattleUnit* flying = scene->FlyingObject();
        // Price and flight exclude each other: the returning spear costs a record, stays in the
        // bag and leaves no flying object, while the ordinary one leaves the bag and becomes a
        // unit in flight.
        EXPECT_EQ(flying != nullptr, !c.costs) << c.name;
        if (flying != nullptr) {
            EXPECT_EQ(int32_t{flying->item.id}, c.item);
            EXPECT_TRUE(flying->inFlight);
            EXPECT_EQ(g_CurrentMap->TileAt(3, 3)->object, nullptr) << "in flight it holds no cell";
        }
    }
}

TEST_F(UnitActions, AnActionThatUsesTheTurnEndsItCountsItAndAsksForASave)
{
    CBattleUnit* enemy = Creature(110);
    enemy->SetCell(1, 1);
    SetTurnByte(enemy->status, kTurnHasTurn, 1);
    // One below the limit, so the first pass reaches 255 and the second shows that the count stays
    // there instead of wrapping round to 0.
    SetTurnByte(enemy->status, kTurnActionCount, 254);

    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionPass, enemy, DIR_SOUTH)), 1);
    EXPECT_EQ(GetTurnByte(enemy->status, kTurnHasTurn), 0);
    EXPECT_EQ(GetTurnByte(enemy->status, kTurnEnded), 1);
    EXPECT_EQ(GetTurnByte(enemy->status, kTurnActionCount), 255);
    EXPECT_TRUE(scene->autoSavePending);
    EXPECT_EQ(g_BtData.totalTurns, 0) << "only the party's actions are counted";
    EXPECT_TRUE(scene->outcomes.empty()) << "an enemy has no upkeep";

    RunUnitAction(scene, MakeAction(kActionPass, enemy, DIR_SOUTH));
    EXPECT_EQ(GetTurnByte(enemy->status, kTurnActionCount), 255) << "the count stops at 255";

    // The two enemy passes left the total at 0, so this single pass by the player must bring it to
    // exactly 1.
    RunUnitAction(scene, MakeAction(kActionPass, player, DIR_SOUTH));
    EXPECT_EQ(g_BtData.totalTurns, 1);
}

TEST_F(UnitActions, TheThiefsSkillGivesAnEnemyAnotherTurnUnlessThePlayerForbidsIt)
{
    CBattleUnit* thief = Creature(140);
    // This cell is directly south of the player, which is why the skill is aimed north.
    thief->SetCell(3, 4);
    // A result of 1 means that the action used the turn. The turn flag being set afterwards is
    // therefore the extra turn the skill grants.
    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionSkill, thief, DIR_NORTH, 141)), 1);
    EXPECT_EQ(GetTurnByte(thief->status, kTurnHasTurn), 1);

    // Bit 0x40 is set on the target, not on the thief. The flag left at 1 by the first skill must
    // now end at 0, so the second use closes the turn like an ordinary action.
    player->status.equipFlags = 0x40;
    RunUnitAction(scene, MakeAction(kActionSkill, thief, DIR_NORTH, 141));
    EXPECT_EQ(GetTurnByte(thief->status, kTurnHasTurn), 0);
}

TEST_F(UnitActions, SuspendingSetsTheResultAndWaitsForTheLoop)
{
    // A different result is stored first, so that finding BTLRSL_SAVE afterwards proves the action
    // wrote it.
    SetVar("BtlResult", BTLRSL_LOSE);
    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionSuspend, player, DIR_SOUTH)), 0);
    EXPECT_EQ(GetVar("BtlResult"), BTLRSL_SAVE);
    // Suspending raises its own request and leaves autoSavePending alone, which is the flag raised
    // by actions that use the turn. With no turn used there is no upkeep either, hence the empty
    // record list.
    EXPECT_TRUE(scene->saveRequested);
    EXPECT_FALSE(scene->autoSavePending);
    EXPECT_TRUE(scene->outcomes.empty());
}

TEST_F(UnitActions, ASkillPaysItsCostsAfterItsRecords)
{
    // One record is filled once and then changed between the inserts. Skills 502 and 503 therefore
    // keep the fullness cost of 5 and the hpCondition of 10, and differ from 501 just in id and
    // spirit.
    SKILLINFO skill{};
    skill.id = 501;
    std::strcpy(skill.name, "Spin");
    skill.fullness = 5;
    skill.hpCondition = 10;
    skill.spirit = 2;
    g_BtData.skills.insert(g_BtData.skills.begin(), skill);
    skill.id = 502;
    // A negative spirit cost stands for all of it: the case table expects a change of -9999 for
    // this skill.
    skill.spirit = -1;
    g_BtData.skills.insert(g_BtData.skills.begin(), skill);
    skill.id = 503;
    // With a spirit cost of 0 no cost record is queued, even though the fullness and HP values are
    // still set in this skill.
    skill.spirit = 0;
    g_BtData.skills.insert(g_BtData.skills.begin(), skill);
    GiveItem(SWORD_LEVATEINN, 1, true);
    // The slot is remembered so that each case can put the same sword on or off by its flags.
    const int32_t sword = static_cast<int32_t>(g_BtData.tools.size()) - 1;

    // Costs are positive in the skill and negative here, as changes to the actor. Skill 501 with
    // 5, 10 and 2 gives -5, -10 and -2; the worn sword raises the HP part to 10 + 3 = 13, and
    // protection sets that part alone to 0.
    struct Case {
        const char* name;
        int32_t skill;
        bool sword;
        uint32_t flags;
        bool costs;
        double fullness, hp, spirit;
    };
    const Case cases[] = {
        {"every cost is lost", 501, false, 0, true, -5, -10, -2},
        {"a negative cost takes everything", 502, false, 0, true, -5, -10, -9999},
        {"no spirit cost, no price", 503, false, 0, false, 0, 0, 0},
        {"the hungry sword takes three more", 501, true, 0, true, -5, -13, -2},
        {"a protected actor loses no HP", 501, true, 0x1, true, -5, 0, -2},
        {"the skill of one HP gives spirit", 31, false, 0, true, 0, 0, 3},
    };
    for (const Case& c : cases) {
        scene->outcomes.clear();
        scene->battleField->log->lines.clear();
        // The flags are assigned, not added to, so a sword worn in one case is off again in the
        // next. The same holds for the player's equipFlags below.
        g_BtData.tools[static_cast<size_t>(sword)].flags = c.sword ? kItemEquipped10 : 0;
        player->status.equipFlags = c.flags;
        RunUnitAction(scene, MakeAction(kActionSkill, player, DIR_SOUTH, c.skill));
        // Costs are the player's records without a delay; filtering by that keeps the turn's other
        // records out of the count.
        std::vector<BtOutcome> costs;
        for (const BtOutcome& outcome : OutcomesFor(player))
            if (outcome.delay == 0.0)
                costs.push_back(outcome);
        ASSERT_EQ(costs.size(), c.costs ? 1u : 0u) << c.name;
        if (c.costs) {
            EXPECT_EQ(costs[0].fullnessChange, c.fullness) << c.name;
            EXPECT_EQ(costs[0].hpChange, c.hp) << c.name;
            EXPECT_EQ(costs[0].spiritChange, c.spirit) << c.name;
        }
    }
    // The last case of the table used another skill, so the log is emptied and 501 is run once
    // more to find its name in the text.
    scene->battleField->log->lines.clear();
    RunUnitAction(scene, MakeAction(kActionSkill, player, DIR_SOUTH, 501));
    EXPECT_NE(LogText().find("Spin"), std::string::npos) << LogText();
}

TEST_F(UnitActions, ASleepingOrParalysedUnitSaysSoAndAnyOtherLosesItsTurnQuietly)
{
    // A null in words means that the log must stay empty.
    struct Case {
        int counter;
        const char* words;
    };
    // kCounterCureAll is never set on the player here; it marks the case in which neither counter
    // runs.
    const Case cases[] = {{kCounterSleep, "眠って"}, {kCounterParalysis, "痺れて"}, {kCounterCureAll, nullptr}};
    for (const Case& c : cases) {
        scene->battleField->log->lines.clear();
        // Both counters are cleared first, otherwise the sleep of the first case would still be
        // running in the paralysis case.
        player->SetCounter(kCounterSleep, 0);
        player->SetCounter(kCounterParalysis, 0);
        if (c.counter != kCounterCureAll)
            player->SetCounter(c.counter, 2);
        // Losing the turn counts as using it, whether or not a message is written.
        EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionLoseTurn, player, DIR_SOUTH)), 1);
        if (c.words == nullptr)
            EXPECT_TRUE(scene->battleField->log->lines.empty());
        else
            EXPECT_NE(LogText().find(c.words), std::string::npos) << LogText();
    }
}

TEST_F(UnitActions, AnAttackFindsTheHiddenTrapsItReachesButNotTheDormantOnes)
{
    // The two traps lie one and two cells south of the player, in the direction of the attacks
    // below.
    CBattleUnit* hidden = Place(8010, 3, 4);
    CBattleUnit* dormant = Place(8010, 3, 5);
    dormant->state.flags = kStateDormant;

    RunUnitAction(scene, MakeAction(kActionAttack, player, DIR_SOUTH));
    EXPECT_NE(hidden->state.flags & kStateRevealed, 0);
    EXPECT_EQ(dormant->state.flags & kStateRevealed, 0) << "out of the sword's reach and dormant";
    EXPECT_NE(LogText().find("みつけた"), std::string::npos);

    scene->battleField->log->lines.clear();
    // The trap keeps its revealed flag from the first attack. With the log emptied in between, any
    // new message would have to come from this one.
    RunUnitAction(scene, MakeAction(kActionAttack, player, DIR_SOUTH));
    EXPECT_EQ(LogText().find("みつけた"), std::string::npos) << "a known trap is not found twice";

    // With the dormant flag gone, reach alone decides. The attacker stands at (3, 3), so the trap
    // at (3, 5) is exactly two cells away.
    dormant->state.flags = 0;
    SetRace(RACE_TSUBAKI, 1);
    CBattleUnit* spear = Creature(RACE_TSUBAKI);
    spear->SetCell(3, 3);
    RunUnitAction(scene, MakeAction(kActionAttack, spear, DIR_SOUTH));
    EXPECT_NE(dormant->state.flags & kStateRevealed, 0) << "the spear reaches two cells";
}

TEST_F(UnitActions, PickingUpTakesWhatTheBagHoldsAndLeavesTheRest)
{
    // The field used is the result of the action: 1 when at least one piece was taken, even if
    // some stay behind, and 0 when nothing was.
    struct Case {
        const char* name;
        int32_t id;
        int32_t count;
        int32_t inBag; // pieces of the kind already in the bag
        int32_t maxTool;
        int32_t expectedInBag;
        int32_t leftOnFloor; // 0: the unit is gone
        int used;
    };
    // In the second case the bag may hold one entry, and it already has a stack of 8. Of the 4
    // pieces on the floor, 2 fill the stack to 10 and 2 stay where they are. In the last case
    // there is no room for any entry, so the piece stays and no turn is used.
    const Case cases[] = {
        {"a stack goes whole", kFood, 4, 0, 20, 4, 0, 1},
        {"a stack fills the bag's last room", kFood, 4, 8, 1, 10, 2, 1},
        {"a single piece goes as one entry", kSpear, 1, 0, 20, 1, 0, 1},
        {"a full bag takes nothing", kSpear, 1, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        g_BtData.tools.clear();
        g_BtData.maxTool = c.maxTool;
        if (c.inBag > 0)
            GiveItem(c.id, c.inBag);
        CBattleUnit* item = FloorItem(c.id, c.count, 3, 3);
        // The serial is taken beforehand, since a pick-up of the whole stack deletes the unit.
        const uint64_t serial = item->serial;
        EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionPickUp, player, DIR_SOUTH)), c.used) << c.name;
        EXPECT_EQ(g_BtData.CountToolItem(c.id, false), c.expectedInBag) << c.name;
        CBattleUnit* left = FindUnitBySerial(serial);
        EXPECT_EQ(left != nullptr ? left->item.Pieces() : 0, c.leftOnFloor) << c.name;
        // After a pick-up, floorItem describes what is still under the player: the same kind when
        // pieces remain, id 0 when the cell is empty.
        if (c.used == 1) {
            EXPECT_EQ(int32_t{g_BtData.floorItem.id}, left != nullptr ? c.id : 0) << c.name;
        }
        // A remainder would still lie on (3, 3) when the next case puts its item there. Deleting a
        // null pointer does nothing, so the emptied cases need no check.
        delete left;
    }
}

TEST_F(UnitActions, AnExchangePutsTheBagItemWhereTheFloorItemLay)
{
    const int32_t slot = GiveItem(kSpear);
    CBattleUnit* lying = FloorItem(kFood, 2, 3, 3);
    const uint64_t serial = lying->serial;

    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionExchange, player, DIR_SOUTH, slot)), 1);
    // The old floor unit is removed instead of being given new contents, so its serial no longer
    // finds anything. The item now on the cell is a unit of its own.
    EXPECT_EQ(FindUnitBySerial(serial), nullptr);
    // The floor stack goes into the very slot the spear came from, with its count of 2 intact, so
    // the slot index stays valid for the checks.
    EXPECT_EQ(int32_t{g_BtData.tools[static_cast<size_t>(slot)].id}, kFood);
    EXPECT_EQ(int32_t{g_BtData.tools[static_cast<size_t>(slot)].count}, 2);
    const CBattleUnit* now = g_CurrentMap->TileAt(3, 3)->object;
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(int32_t{now->item.id}, kSpear);
    EXPECT_EQ(int32_t{g_BtData.floorItem.id}, kSpear);
    EXPECT_NE(LogText().find("交換した"), std::string::npos);
}

TEST_F(UnitActions, StepsOntoAFloorObjectQueueItsRecordUnlessItSleeps)
{
    // One object for each step: food after the first, a dormant exit after the second.
    CBattleUnit* food = FloorItem(kFood, 1, 3, 4);
    CBattleUnit* exit = Place(8620, 3, 5);
    exit->state.flags = kStateDormant;

    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionMove, player, DIR_SOUTH)), 1);
    EXPECT_EQ(player->cellY, 4);
    // The floor object's record has to come first, with the object as its attacker. More records
    // may follow it, so a minimum is asked for and not an exact count.
    std::vector<BtOutcome> records = OutcomesFor(player);
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records[0].delay, 0.25);
    EXPECT_EQ(records[0].Attacker(), food);

    scene->outcomes.clear();
    RunUnitAction(scene, MakeAction(kActionMove, player, DIR_SOUTH));
    EXPECT_EQ(player->cellY, 5);
    // Records of the second step may exist, but none may name an attacker; a serial of 0 means
    // that there is none.
    for (const BtOutcome& outcome : OutcomesFor(player))
        EXPECT_EQ(outcome.attackerSerial, 0u) << "a dormant exit is not there yet";
}

TEST_F(UnitActions, RunningStopsBesideSomethingOfInterest)
{
    // This is a global setting, so it is kept here and put back at the end for the tests that
    // follow.
    const int32_t skipSetting = g_BtlSkipEnable;
    g_BtlSkipEnable = 0;
    scene->fastHeld = true;
    scene->fastArmed = true;
    RunUnitAction(scene, MakeAction(kActionMove, player, DIR_SOUTH));
    EXPECT_TRUE(scene->fastArmed) << "nothing near";

    // The player stands at (3, 4) by now. The item at (4, 5) is diagonal from there and right
    // beside (3, 5), where the next step ends.
    FloorItem(kFood, 1, 4, 5);
    RunUnitAction(scene, MakeAction(kActionMove, player, DIR_SOUTH));
    EXPECT_FALSE(scene->fastArmed) << "an item ahead and to the side";
    g_BtlSkipEnable = skipSetting;
}

TEST_F(UnitActions, ANewCostumeGivesThePlayerANewFigureOnTheSameCell)
{
    const int32_t slot = GiveItem(ARMOR_MIO);
    // The figure faces west while the action itself says south. The new figure must face west, so
    // dressing keeps the old direction and ignores the one in the action.
    player->SetDir(DIR_WEST);
    const uint64_t oldSerial = player->serial;

    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionEquip, player, DIR_SOUTH, slot)), 1);
    EXPECT_EQ(FindUnitBySerial(oldSerial), nullptr);
    // Putting on the costume replaced the unit, so the new one is fetched from g_PlayerUnit and
    // the old pointer is no longer used.
    CBattleUnit* dressed = g_PlayerUnit;
    ASSERT_NE(dressed, nullptr);
    EXPECT_EQ(dressed->Id(), RACE_KAEDE);
    EXPECT_EQ(dressed->GetDir(), DIR_WEST);
    EXPECT_EQ(g_CurrentMap->TileAt(3, 3)->unit, dressed);
    EXPECT_TRUE(g_BtData.tools[static_cast<size_t>(slot)].Has(kItemEquipped10));
    EXPECT_EQ(GetTurnByte(dressed->status, kTurnEnded), 1) << "the new figure carries the turn";
    EXPECT_EQ(OutcomesFor(dressed).size(), 1u) << "the upkeep goes to the new figure";
}

} // namespace

namespace {

// Adds a cursed armour and a music box to the player room. Both kinds and their unit data are
// registered in the constructor, before a test gives the items to the player.
class EquipActions : public BattleWorld {
protected:
    EquipActions()
    {
        SetUpPlayerRoom();
        ITEMINFO cursed = ItemKind(kCursedArmour, ITEMTYPE_ARMOR, 1);
        cursed.flags |= kItemCursed;
        g_BtData.items.push_back(cursed);
        g_BtData.items.push_back(ItemKind(ORNAMENT_MUSICBOX, ITEMTYPE_ORNAMENT, 1));
        SetUnitInfo(kCursedArmour, 2);
        SetUnitInfo(ORNAMENT_MUSICBOX, 2);
    }
    static constexpr int32_t kCursedArmour = 3010;
};

TEST_F(EquipActions, ACursedPieceSaysSoWhenPutOnAndNotWhenTakenOff)
{
    const int32_t slot = GiveItem(kCursedArmour);
    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionEquip, player, DIR_SOUTH, slot)), 1);
    EXPECT_TRUE(g_BtData.tools[static_cast<size_t>(slot)].Has(kItemEquipped10));
    EXPECT_NE(LogText().find("装備した"), std::string::npos);
    EXPECT_NE(LogText().find("呪われた"), std::string::npos) << LogText();

    // The message about the curse from putting the piece on must be gone, or the last search would
    // find it.
    scene->battleField->log->lines.clear();
    // The actor is g_PlayerUnit and not player, because equipping can replace the figure.
    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionUnequip, g_PlayerUnit, DIR_SOUTH, slot)), 1);
    EXPECT_FALSE(g_BtData.tools[static_cast<size_t>(slot)].Has(kItemEquipped10));
    EXPECT_NE(LogText().find("はずした"), std::string::npos);
    EXPECT_EQ(LogText().find("呪われた"), std::string::npos);

    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionEquip, g_PlayerUnit, DIR_SOUTH, 7)), 0) << "an empty slot";
}

TEST_F(EquipActions, TheMusicBoxPlaysAnyTrackButTheOneThatPlays)
{
    // Both ends of the range and one track from the middle: leaving out the current track must
    // neither lead below 1 nor above 19.
    for (int32_t playing : {1, 7, 19}) {
        g_BtData.tools.clear();
        // The current track is set before the box is put on, since that is the value the new track
        // must differ from.
        SetVar("MusicNo", playing);
        const int32_t slot = GiveItem(ORNAMENT_MUSICBOX);
        RunUnitAction(scene, MakeAction(kActionEquip, g_PlayerUnit, DIR_SOUTH, slot));
        const int32_t track = GetVar("MusicNo");
        EXPECT_GE(track, 1);
        EXPECT_LE(track, 19) << "no add-on archive here";
        EXPECT_NE(track, playing);
    }
    // The variable outlives the test, so it is set back to 0.
    SetVar("MusicNo", 0);
}

} // namespace
