// Kinds 6 to 9: an item of the bag or of the floor slot used, equipped,
// taken off or thrown.
#include <string>
#include <vector>

#include "dungeon/PartyQueries.h"
#include "dungeon/battle/ActionKinds.h"
#include "dungeon/battle/ActionSupport.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitPoints.h"
#include "effects/DelayEffect.h"
#include "engine/files/DataPath.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "script/StoryMedia.h"
#include "script/VariableStore.h"

namespace {

constexpr int32_t kCardEffect = 13003;
constexpr int32_t kCurseEffect = 8401;
constexpr int32_t kGungnirPoison = 1002;
constexpr int32_t kThrowRange = 6;
// Shared by the throwing sound and by both ways a throw is carried out, so that they stay
// together.
constexpr double kThrowDelay = 0.2;

// One piece out of a bag entry, or out of the floor slot for a negative
// slot; false when the slot holds nothing.
bool TakeOnePiece(int32_t slot, BtItem* piece)
{
    // Leaves the item unit on the floor alone; callers that pass a negative slot must call
    // SyncFloorObject afterwards.
    if (SlotItem(slot) == nullptr)
        return false;
    if (slot >= 0) {
        *piece = g_BtData.TakeToolItem(slot, 1);
        return true;
    }
    BtItem& floor = g_BtData.floorItem;
    *piece = floor;
    piece->count = 1;
    // Three pieces leave two in the slot; the last one empties it, so that SyncFloorObject then
    // deletes the unit.
    if (floor.Pieces() <= 1)
        floor = BtItem{};
    else
        --floor.count;
    return true;
}

// The music box plays any other track of those present.
void PlayMusicBox()
{
    std::vector<int> tracks;
    for (int n = 1; n <= 19; ++n)
        tracks.push_back(n);
    FindRecord record;
    int fromArchive = 0;
    if (FindDataFile("plus_vol1.pak", &record, &fromArchive))
        tracks.push_back(20);
    if (FindDataFile("plus_vol2.pak", &record, &fromArchive))
        tracks.push_back(21);
    if (FindDataFile("plus_vol3.pak", &record, &fromArchive))
        tracks.insert(tracks.end(), {22, 23, 24});
    // Takes out the current track so that it cannot come up again. At least 18 of the 19 fixed
    // tracks remain, so the remainder below never divides by zero.
    std::erase(tracks, GetVar("MusicNo"));
    // Cast before the remainder is taken, so a negative random number cannot give a negative
    // index.
    _playmusic(tracks[static_cast<size_t>(g_Random.NextInt()) % tracks.size()], 2, 100);
}

} // namespace

ActionResult PlayUse(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    // Compared after the piece is taken, to tell whether a whole entry left the bag or only one
    // piece of it.
    const size_t bagBefore = g_BtData.tools.size();
    BtItem piece;
    if (!TakeOnePiece(action.value, &piece))
        return {false};
    LogItemLine(scene, "$0%s%s%s を/使った%s@c", piece, 1, 3);
    // The card's target was chosen in the bag as it was before the card left it.
    int32_t cardIndex = action.cardIndex;
    // Only an entry that vanished shifts those behind it: a last card in slot 2 aimed at slot 5
    // must now aim at 4. If the stack still has cards, or the card came from the floor, the index
    // stays.
    if (g_BtData.tools.size() < bagBefore && action.value >= 0 && action.value < cardIndex)
        --cardIndex;
    const ITEMINFO* info = g_BtData.FindItemInfo(piece.id);
    // A type not handled below, or an unknown item, resolves nothing, though the piece is already
    // spent.
    const int32_t type = info != nullptr ? info->type : 0;
    if (type == ITEMTYPE_CARD) {
        const D3DXVECTOR3 head = GetUnitHeadPoint(*actor);
        CreateDelayEffect(kCardEffect, &head.x, 0.0f, 0.0, nullptr, 0.0);
        ResolveItemAction(scene, actor, kActionUse, action.dir, piece.id, 0, cardIndex, 1.0);
        actor->SetActionAnime("PITCH", 0, 0.8, -1);
    } else if (type == ITEMTYPE_FOOD || type == ITEMTYPE_DRINK) {
        ResolveItemAction(scene, actor, kActionUse, action.dir, piece.id, 0, cardIndex, 0.0);
    }
    if (action.value < 0)
        SyncFloorObject(*actor);
    // Only food reports a meal; a drink is resolved in the same way but leaves the flag false.
    return {true, type == ITEMTYPE_FOOD};
}

// Serves both equipping and taking off: EquipTool is called alike for the two, and the kind only
// chooses the log line and allows the curse and the music box.
ActionResult PlayEquip(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* player = action.actor;
    if (SlotItem(action.value) == nullptr)
        return {false};
    // The map and costume states are read before the change, because they are compared with the
    // new ones further down.
    const bool revealedBefore = RevealsMap(*player);
    const int32_t costumeBefore = GetCostumeItem();
    // EquipTool gets only the slot, so the party's status must first be brought up to date with
    // the unit's; the result is copied back near the end.
    g_BtData.player = player->status;
    const BtItem item = g_BtData.EquipTool(action.value);
    if (GetCostumeItem() != costumeBefore || IsCostumeItem(item.id)) {
        // A costume change may replace the player's unit, so from here on the code uses this
        // pointer and no longer action.actor. Without a new unit the old one stays.
        if (CBattleUnit* rebuilt = RebuildPlayerUnit())
            player = rebuilt;
    }
    const bool equip = action.kind == kActionEquip;
    LogItemLine(scene, equip ? "$0%s%s%s を/装備した%s@c" : "$0%s%s%s を/はずした%s@c", item, 1, 3);
    // The mark is that of the present player's race, so the curse and the music box answer only to
    // an item this character now wears.
    const bool worn = item.Has(BagEquipMarkOf(player->Id()));
    if (equip && worn && item.Has(kItemCursed)) {
        LogUnitLine(scene, "$0%s%s%s@%s は/呪われた%s@c！", player, 1, 3);
        const D3DXVECTOR3 head = GetUnitHeadPoint(*player);
        CreateDelayEffect(kCurseEffect, &head.x, 0.0f, 0.0, nullptr, 0.0);
        scene->ExtendWait(0.8);
    }
    if (action.value < 0)
        SyncFloorObject(*player);
    // Must come before the HUD refresh and the map test, since RevealsMap reads the unit's status.
    player->status = g_BtData.player;
    scene->RefreshHud(true);
    if (RevealsMap(*player) != revealedBefore)
        scene->SetMapRevealed(RevealsMap(*player), false);
    if (equip && worn && item.id == ORNAMENT_MUSICBOX)
        PlayMusicBox();
    return {};
}

ActionResult PlayThrow(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    BtItem thrown;
    // Only a floor item other than the spear is taken here; bag items, and the spear from either
    // place, go through ThrowTool.
    if (action.value < 0 && g_BtData.floorItem.id != SPEAR_GUNGNIR) {
        if (!TakeOnePiece(action.value, &thrown))
            return {false};
    } else {
        if (SlotItem(action.value) == nullptr)
            return {false};
        thrown = g_BtData.ThrowTool(action.value, false);
    }
    LogItemLine(scene, "$0%s%s%s を/投げた%s@c", thrown, 1, 3);
    actor->PlaySound(13, kThrowDelay, 0);
    actor->SetActionAnime("PITCH", 0, 0, action.dir);
    if (thrown.id == SPEAR_GUNGNIR) {
        // The spear comes back to the hand, and takes its price.
        PayWeaponPrice(scene, actor, kGungnirPoison);
        // No item is sent flying for the spear: its effect is resolved straight from the item's
        // own values and skill.
        ResolveItemAction(scene, actor, kActionThrow, action.dir, thrown.id, 0, 0, kThrowDelay);
    } else {
        ThrowItem(thrown, actor->cellX, actor->cellY, action.dir, kThrowDelay, kThrowRange);
    }
    if (action.value < 0)
        SyncFloorObject(*actor);
    return {};
}
