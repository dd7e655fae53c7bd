// What lies under the player while the field menus are open. The player's
// turn fills it before it opens a menu: the party's floor item slot holds a
// copy of the item there (id 0 when none), the block after the slot the
// state of the object there (a trap or an exit; id 0 when none), and the
// byte before it whether an item may be put down on the player's cell.
#pragma once

class CBattleUnit;
struct BtItem;
struct UnitStateBlock;

// Either unit may be null.
void FillFloorSlot(const CBattleUnit* item, const CBattleUnit* object, bool canPutDown);
// The item underfoot, or null.
const BtItem* FloorItemUnderfoot();
// The object underfoot (id 0 when none).
UnitStateBlock ObjectUnderfoot();
bool CanPutDownUnderfoot();
