// The log lines of ailments and boosts that began or ended with an outcome,
// their voices, and the turn fields that slowness and haste move.
#include "dungeon/battle/BattleRolls.h"
#include "dungeon/battle/BattleText.h"
#include "dungeon/battle/OutcomeSteps.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "dungeon/unit/UnitRecords.h"

namespace {

// The log lines and voice of one status. The tail pair belongs to the beginning line only;
// LogStatusChanges picks the pair for the ending line.
struct StatusLine {
    const char* begins;
    int tailLow;
    int tailHigh;
    int32_t voice; // -1: none
    const char* ends;
};

// Indexed by code - 1.
constexpr StatusLine kStatusLines[] = {
    {"$0%s%s%s@%s は/$0毒に/おかされた%s@c！", 3, 6, 15, "$0%s%s%s@%s の/$0毒が/消えた%s@c"},
    {"$0%s%s%s@%s は/眠って/しまった%s@c！", 3, 6, 16, "$0%s%s%s@%s は/目を/覚ました%s@m"},
    {"$0%s%s%s@%s は/混乱/した%s@c！", 3, 6, 21, "$0%s%s%s@%s は/正気に/戻った%s@c"},
    {"$0%s%s%s@%s は/麻痺/した%s@c！", 3, 6, 20, "$0%s%s%s@%s の/麻痺が/解けた%s@c"},
    {"$0%s%s%s@%s は/$0声が/出なく/なった%s@c！", 3, 6, -1, "$0%s%s%s@%s は/$0声が/出るように/なった%s@c"},
    {"$0%s%s%s@%s は/動きが/遅く/なった%s@c！", 3, 6, 19, "$0%s%s%s@%s の/動きが/もとに/戻った%s@c"},
    {"$0%s%s%s@%s は/動きが/速く/なった%s@c", 1, 3, -1, "$0%s%s%s@%s の/動きが/もとに/戻った%s@c"},
    {"$0%s%s%s@%s は/相手の/心を/読みはじめた%s@c", 1, 3, -1, "$0%s%s%s@%s の/$0読心の/効果が/きれた%s@c"},
    {"$0%s%s%s@%s の/$0攻撃力が/上昇/した%s@c", 1, 3, -1, "$0%s%s%s@%s の/$0攻撃力が/もとに/戻った%s@c"},
    {"$0%s%s%s@%s の/$0防御力が/上昇/した%s@c", 1, 3, -1, "$0%s%s%s@%s の/$0防御力が/もとに/戻った%s@c"},
};

} // namespace

// Compares the counters from before the outcome with the target's present ones, so it must run
// after they have been applied. Only a change between zero and nonzero counts; a longer or shorter
// duration logs nothing. The before array is indexed by code, the record's counters by code - 1.
void LogStatusChanges(CBtScene* scene, const BtOutcome& record, CBattleUnit* target,
                      const int32_t (&before)[kStatusCounterCount], double* voiceDelay)
{
    // The one line for a full cure stands in for the separate ending lines, but the turn fields
    // below are still updated.
    const bool cured = record.cureAll != 0;
    if (cured && !record.noMessage)
        LogUnitLine(scene, "$0%s%s%s@%s の/状態$0異常が/回復した%s@c", target, 1, 3);
    // These tell whether the record also asks for the opposite effect, in which case the ending
    // one leaves the turn fields alone.
    const bool asksSlow = record.counters[kCounterSlow - 1] > 0;
    const bool asksHaste = record.counters[kCounterHaste - 1] > 0;
    for (int code = kCounterPoison; code <= kCounterDefenceUp; ++code) {
        const bool was = before[code] != 0;
        const bool is = target->Counter(code) != 0;
        if (was == is)
            continue;
        const StatusLine& line = kStatusLines[code - 1];
        if (is) {
            if (!record.noMessage)
                LogUnitLine(scene, line.begins, target, line.tailLow, line.tailHigh);
            if (line.voice >= 0) {
                // Each voice starts 1.0 after the one before. The caller owns the delay, so it
                // carries on beyond this call.
                target->PlaySound(line.voice, *voiceDelay, 0);
                *voiceDelay += 1.0;
            }
        } else if (!cured && !record.noMessage) {
            // Haste lies below this limit, so its ending line takes the pair 1 and 3 like the
            // ailments.
            const bool boost = code >= kCounterMindReading;
            LogUnitLine(scene, line.ends, target, boost ? 2 : 1, boost ? 4 : 3);
        }
        if (code == kCounterSlow && is) {
            // Keeps the turn within a 24-turn cycle at which slowness began: turn 50 stores 2.
            SetTurnByte(target->status, kTurnSlowPhase, static_cast<uint8_t>(scene->turnCount % 24));
        } else if (code == kCounterSlow && !asksHaste) {
            // When slowness ends without haste being asked for, the phase is cleared, and a player
            // unit also has its extra move set.
            SetTurnByte(target->status, kTurnSlowPhase, 0);
            if (target->IsPlayerRace())
                SetTurnByte(target->status, kTurnExtraMove, 1);
        } else if (code == kCounterHaste && is) {
            // An enemy whose race has the flag gets its extra move as haste begins, unless the
            // player is hasted too.
            const bool playerHasted = g_PlayerUnit != nullptr && g_PlayerUnit->Counter(kCounterHaste) > 0;
            if (target->IsEnemy() && (UnitRaceFlags(*target) & kRaceHasteExtraMove) != 0 && !playerHasted)
                SetTurnByte(target->status, kTurnExtraMove, 1);
        } else if (code == kCounterHaste && !asksSlow) {
            SetTurnByte(target->status, kTurnExtraMove, 0);
        }
    }
}
