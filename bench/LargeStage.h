// The square puzzle stages the floor benchmarks enter, 200 x 200 unless a
// side is given: a room walled round, with a pillar every seventh cell, the
// player in a corner, an enemy (cells 01) and an apple (cells 02) every
// twenty cells, so that what a stage holds grows with its cells.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "dungeon/stage/BattleMode.h"
#include "dungeon/stage/StageFunctions.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "platform/os/PathResolver.h"
#include "script/ScriptConstants.h"

constexpr int kLargeStageSide = 200;
constexpr char kLargeStageName[] = "bench_floor.txt";

inline bool IsLargeStageWall(int x, int y, int side = kLargeStageSide)
{
    const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
    return edge || (x % 7 == 3 && y % 7 == 3);
}

inline std::string LargeStage(int side = kLargeStageSide)
{
    std::string text = "[text]\r\ntitle=大広間\r\n[map]\r\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (IsLargeStageWall(x, y, side))
                text += "■";
            else if (x == 2 && y == 2)
                text += "00";
            else if (x % 20 == 10 && y % 20 == 10)
                text += "01";
            else if (x % 20 == 5 && y % 20 == 15)
                text += "02";
            else
                text += "□";
        }
        text += "\r\n";
    }
    return text + "[unit]\r\n00=楓\r\n01=土蜘蛛\r\n02=ぱっくり林檎\r\n[status]\r\nplayer=1\r\n";
}

// Writes the stage into the player's edit folder, where the game lists it.
inline void WriteLargeStage(const char* name = kLargeStageName, int side = kLargeStageSide)
{
    const std::string stage = platform::ResolveGamePath(MakeDataPath(kAssetEdit, name));
    std::filesystem::create_directories(std::filesystem::path(stage).parent_path());
    std::ofstream(stage, std::ios::binary) << LargeStage(side);
}

// The stage loaded and begun as the sample's script does it, then its
// first frame updated and drawn.
inline bool PlayToFirstFrame(const char* name = kLargeStageName)
{
    SeedRandom(7);
    g_BtData.stage = STAGE_EDIT;
    g_BtData.floor = 1;
    g_BtData.stageType = STAGETYPE_DUNGEON;
    if (!BTL_LoadEditMap(name))
        return false;
    BTL_PreBeginStage();
    BTL_BeginStage();
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    UpdateBattleMode(1.0 / 60.0);
    DrawBattleMode();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return true;
}
