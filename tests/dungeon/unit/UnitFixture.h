// A small floor and the records its units need, set up for one test and
// taken down after it: the current map, the unit list and the tables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"

// The presentation record of an id, drawn as a sprite of the given name.
inline UNITINFO MakeUnitInfo(int32_t id, const char* name = "figure", int32_t kind = 1)
{
    UNITINFO info{};
    info.id = id;
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.kind = kind;
    std::strncpy(info.spriteName, name, sizeof info.spriteName - 1);
    info.speed = 10.0;
    info.scale = 1.5f;
    info.depth = 2.0f;
    info.offsetY = 0.5f;
    info.height = 4.0f;
    return info;
}

class UnitFixture : public ::testing::Test {
protected:
    UnitFixture() : m_units(g_BtData.units), m_races(g_BtData.races), m_items(g_BtData.items), m_stage(g_BtData.stage)
    {
        g_BtData.units.clear();
        for (int32_t id : {10, 20, 110, 130, 810, 1010, 1260, 3120, 8010, 8620})
            g_BtData.units.push_back(MakeUnitInfo(id));
        // Models cannot be loaded here; units are kept without them.
        SetModelLoading(false);
    }

    ~UnitFixture() override
    {
        DeleteAllUnits();
        g_CurrentMap = nullptr;
        g_RoomUnitCounts.clear();
        SetModelLoading(true);
        g_BtData.units = m_units;
        g_BtData.races = m_races;
        g_BtData.items = m_items;
        g_BtData.stage = m_stage;
    }

    // The floor from rows: '#' wall, '+' passage, '1'-'9' room cells; each
    // room's rectangle is the bounds of its cells.
    void SetFloor(const std::vector<std::string>& rows)
    {
        m_map.tileHeight = static_cast<int32_t>(rows.size());
        m_map.tileWidth = static_cast<int32_t>(rows[0].size());
        m_map.tiles.clear();
        m_map.tileRooms.clear();
        for (int32_t y = 0; y < m_map.tileHeight; ++y)
            for (int32_t x = 0; x < m_map.tileWidth; ++x) {
                const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                RogueTile tile;
                if (c == '+') {
                    tile = {0, kTilePassage, -1, 0, nullptr, nullptr};
                } else if (c >= '1' && c <= '9') {
                    const int32_t room = c - '0';
                    tile = {0, kTileRoom, room, 0, nullptr, nullptr};
                    if (m_map.tileRooms.size() < static_cast<size_t>(room))
                        m_map.tileRooms.resize(static_cast<size_t>(room), RogueRect{x, y, 0, 0});
                    RogueRect& r = m_map.tileRooms[static_cast<size_t>(room) - 1];
                    if (r.w == 0) {
                        r = {x, y, 1, 1};
                    } else {
                        const int32_t right = std::max(r.x + r.w, x + 1);
                        const int32_t bottom = std::max(r.y + r.h, y + 1);
                        r.x = std::min(r.x, x);
                        r.y = std::min(r.y, y);
                        r.w = right - r.x;
                        r.h = bottom - r.y;
                    }
                }
                m_map.tiles.push_back(tile);
            }
        g_CurrentMap = &m_map;
    }

    static CBattleUnit* Place(int32_t id, int32_t x, int32_t y)
    {
        CBattleUnit* unit = CreateBattleUnit(id);
        unit->SetCell(x, y);
        return unit;
    }

    RogueTile& Tile(int32_t x, int32_t y) { return *m_map.TileAt(x, y); }

    RogueMap m_map;

private:
    std::vector<UNITINFO> m_units;
    std::vector<RACEINFO> m_races;
    std::vector<ITEMINFO> m_items;
    int32_t m_stage;
};
