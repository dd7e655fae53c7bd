// Feeds bytes to the party block's reader, with a small dungeon whose blocks
// are {version, value}. An accepted block is committed, its bag counted and
// tidied as the bag menu does, and saved; what is
// saved must read back whole, and from the second save on (the first
// version keeps its status as stored, later ones recompute it) saving what
// was read gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gamedata/BtData.h"
#include "gamedata/DungeonServices.h"
#include "gamedata/PartyBlock.h"
#include "platform/win32/MessageBox.h"

namespace {

class BlockDungeon final : public DungeonServices {
public:
    bool InstallPuzzleFile(const char*) override { return false; }
    void ResetBattleState() override
    {
        m_present[0] = m_present[1] = m_present[2] = false;
        g_BtData.ResetParty();
    }
    void ForEachMapItem(const std::function<void(BtItem&)>&) override {}
    bool GetPlayerUnitStatus(BtStatus*) override { return false; }
    void SetPlayerUnitStatus(const BtStatus&) override {}
    bool HasFloorMap() override { return m_present[0]; }
    bool SaveFloorMap(SaveData* save) override { return Write(save, 0); }
    const BYTE* LoadFloorMap(const BYTE* at, const BYTE* end) override { return Read(at, end, 0); }
    bool HasUnits() override { return m_present[1]; }
    bool SaveUnits(SaveData* save) override { return Write(save, 1); }
    const BYTE* LoadUnits(const BYTE* at, const BYTE* end) override { return Read(at, end, 1); }
    bool HasBattleScene() override { return m_present[2]; }
    bool SaveBattleScene(SaveData* save) override { return Write(save, 2); }
    const BYTE* LoadBattleScene(const BYTE* at, const BYTE* end) override { return Read(at, end, 2); }
    void CommitPendingBlocks() override
    {
        for (int i = 0; i < 3; ++i) {
            m_present[i] = m_pendingPresent[i];
            m_value[i] = m_pending[i];
        }
        DiscardPendingBlocks();
    }
    void DiscardPendingBlocks() override { m_pendingPresent[0] = m_pendingPresent[1] = m_pendingPresent[2] = false; }

private:
    bool Write(SaveData* save, int block)
    {
        const int32_t bytes[2] = {block + 1, m_value[block]};
        AppendSaveData(save, bytes, sizeof bytes);
        return true;
    }
    const BYTE* Read(const BYTE* at, const BYTE* end, int block)
    {
        int32_t bytes[2];
        if (end - at < static_cast<std::ptrdiff_t>(sizeof bytes))
            return nullptr;
        std::memcpy(bytes, at, sizeof bytes);
        if (bytes[0] != block + 1)
            return nullptr;
        m_pendingPresent[block] = true;
        m_pending[block] = bytes[1];
        return at + sizeof bytes;
    }

    bool m_present[3] = {};
    int32_t m_value[3] = {};
    bool m_pendingPresent[3] = {};
    int32_t m_pending[3] = {};
};

int QuietMessageBox(HWND, const char*, const char*, UINT) { return IDOK; }

ITEMINFO Kind(int32_t id, int32_t type, int32_t maxCount)
{
    ITEMINFO kind;
    std::memset(&kind, 0, sizeof kind);
    kind.id = id;
    kind.type = type;
    kind.flags = 0x4 | 0x8;
    kind.maxCount = maxCount;
    kind.attrs[1] = {5, 0.5};
    return kind;
}

// Saves, reads the save back whole and commits it; the save.
SaveData SaveAndReload()
{
    SaveData save;
    if (!g_BtData.SaveParty(&save))
        std::abort();
    PartyBlock block;
    if (ParsePartyBlock(save.data.data(), save.data.size(), &block) != save.data.data() + save.data.size())
        std::abort();
    g_BtData.CommitParty(block);
    return save;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BlockDungeon dungeon;
    SetDungeonServices(&dungeon);
    SetMessageBoxHandler(QuietMessageBox);
    g_BtData = CBtData();
    g_BtData.items = {Kind(1030, 1, 1), Kind(2010, 2, 1), Kind(5000, 4, 3)};
    g_BtData.ResetParty();

    PartyBlock block;
    if (ParsePartyBlock(data, size, &block) == nullptr)
        return 0;
    g_BtData.CommitParty(block);
    if (!g_BtData.tools.empty()) {
        const int32_t id = g_BtData.tools.front().id;
        g_BtData.CountToolItem(id, false);
        g_BtData.GetToolSpace(id, false);
    }
    g_BtData.SortTools();
    SaveAndReload();
    const SaveData second = SaveAndReload();
    if (SaveAndReload().data != second.data)
        std::abort();
    return 0;
}
