// The party block as the save code reaches it: written, checked whole
// without touching the running game, then loaded.
#pragma once

#include "core/PartySaveServices.h"

class PartySave final : public PartySaveServices {
public:
    bool SaveParty(SaveData* save) override;
    bool CheckParty(const BYTE* block, size_t size) override;
    bool LoadParty(const BYTE* block, size_t size) override;
};
