// Moving pieces between the bag and the storehouse, and from the delivery
// list into the bag. The destination takes what it can first and only that
// many pieces leave the source, so a piece is never lost on the way.
#pragma once

#include <cstdint>

struct BtItem;

enum class ItemTransfer {
    Deposit,  // bag -> storehouse
    Withdraw, // storehouse -> bag
    Deliver,  // delivery list -> bag
};

// The pieces of the source entry's kind the destination still takes, counted
// by the rule the adding follows; 0 also for an entry outside the source.
int32_t TransferRoom(ItemTransfer transfer, int32_t index);
// Moves up to `amount` pieces of source entry `index`; the pieces moved.
// A deposited piece no longer counts as equipped.
int32_t TransferItem(ItemTransfer transfer, int32_t index, int32_t amount);
// The source entry (null outside the list).
const BtItem* TransferSource(ItemTransfer transfer, int32_t index);
