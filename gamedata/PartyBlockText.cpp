// The party block as text for the save dump tool: a line per field, items
// as "id xcount +refine flags", in the block's order.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "gamedata/PartyBlock.h"

namespace {

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 2 and its values start at 3. It sits on a separate declaration because GCC does not accept it in
// this place on a definition.
void Line(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string* out, const char* format, ...)
{
    // vsnprintf keeps at most 255 characters and the NUL. The newline is added afterwards, so even
    // a cut line ends properly.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    *out += line;
    *out += '\n';
}

// An empty list gives just its heading, such as "bag: 0". An entry with id 12, count 3, refine 2
// and flags 1 reads "  12 x3 +2 flags 00000001"; the sign is printed for a refine of 0 too.
void ItemLines(std::string* out, const char* name, const std::vector<BtItem>& items)
{
    Line(out, "%s: %zu", name, items.size());
    for (const BtItem& item : items)
        Line(out, "  %d x%d %+d flags %08x", item.id, item.count, item.refine, item.flags);
}

} // namespace

std::string DescribePartyBlock(const PartyBlock& b)
{
    std::string out;
    Line(&out, "version: %d", b.version);
    Line(&out, "floor: %d, stage: %d, stage type: %d, stage parameters: %d %d", b.floor, b.stage, b.stageType,
         b.stageParams[0], b.stageParams[1]);
    Line(&out, "player num: %d, highest level: %d, max spirit: %d, max tool: %d", b.playerNum, b.highestLevel,
         b.maxSpirit, b.maxTool);
    ItemLines(&out, "bag", b.tools);
    // The status values are printed without decimals, so 12.6 shows as 13.
    Line(&out, "player: race %d, level %d, exp %.0f, HP %.0f/%.0f, turn step %d", b.player.race, b.player.level,
         static_cast<double>(b.player.param.values[kStatExp]), static_cast<double>(b.player.param.values[kStatHp]),
         static_cast<double>(b.player.param.values[kStatMaxHp]), b.turnStep);
    // The description of a version 1 block ends with the player line.
    if (b.version == 1)
        return out;
    Line(&out, "floor map: %s, units: %s", b.floorMap ? "yes" : "no", b.units ? "yes" : "no");
    Line(&out, "money: %d, max store: %d", b.money, b.maxStore);
    ItemLines(&out, "storehouse", b.store);
    if (b.version >= 4)
        Line(&out, "scene: %s", b.scene ? "yes" : "no");
    if (b.version >= 5) {
        // Collected in one string first, because each call of Line ends a line. All ten entries
        // are listed, zeros included.
        std::string shortcuts = "shortcuts:";
        for (int32_t id : b.shortcuts)
            shortcuts += " " + std::to_string(id);
        Line(&out, "%s", shortcuts.c_str());
    }
    if (b.version >= 6) {
        std::string ids = "unidentified:";
        for (int32_t id : b.unidentifiedIds)
            ids += " " + std::to_string(id);
        Line(&out, "%s", ids.c_str());
        ItemLines(&out, "Gifts", b.gifts);
        Line(&out, "rescue id: %d", b.rescueId);
        ItemLines(&out, "LostTools", b.lostTools);
    }
    if (b.version >= 7)
        Line(&out, "total turns: %d", b.totalTurns);
    for (const std::string& damage : b.damage)
        Line(&out, "damaged: %s", damage.c_str());
    return out;
}
