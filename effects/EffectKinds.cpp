/*
 * Turns a due delayed effect into the spawn or sound that its kind number selects. FireEffectKind
 * logs the kind's first use, finds its row in a sorted table and runs the row's function, or
 * spawns a red hit spark if no row covers the kind. A row function packs the arguments into a
 * SpawnArgs and hands them to CallSpawn, which either spawns or tells an installed spy. Calls to
 * PlaySe and PlayVoice made by the rows themselves bypass the spy. The spy and the set of kinds
 * already logged are the only state that changes here.
 */
#include "effects/EffectKinds.h"

#include <algorithm>
#include <bitset>
#include <iterator>
#include <utility>

#include "effects/DelayEffect.h"
#include "effects/HitSpark.h"
#include "effects/Popup.h"
#include "effects/ScreenFade.h"
#include "effects/Sound.h"
#include "effects/battle/HitFloat.h"
#include "effects/battle/RotateHit.h"
#include "effects/battle/SkillHits.h"
#include "effects/battle/StatusEffects.h"
#include "effects/battle/CriticalHit.h"
#include "effects/battle/Crush.h"
#include "effects/battle/Explode.h"
#include "effects/battle/FireEffects.h"
#include "effects/battle/Glaciation.h"
#include "effects/battle/Heal.h"
#include "effects/battle/StormHit.h"
#include "effects/battle/UpperHit.h"
#include "effects/ThunderBall.h"
#include "effects/battle/Absorb.h"
#include "effects/battle/SkillPulse.h"
#include "effects/battle/Thrust.h"
#include "effects/battle/Thunder.h"
#include "engine/system/Log.h"

namespace {

// While this holds a function, spawns are reported to it and not made; empty means normal running.
std::function<void(const char*, const SpawnArgs&)> g_spy;

// Height offsets along y: position (4, 0, 6) plus kUp3 gives (4, 3, 6), and the effect's own
// vector stays unchanged.
const D3DXVECTOR3 kUp1(0.0f, 1.0f, 0.0f);
const D3DXVECTOR3 kUp2(0.0f, 2.0f, 0.0f);
const D3DXVECTOR3 kUp3(0.0f, 3.0f, 0.0f);
const D3DXVECTOR3 kUp5(0.0f, 5.0f, 0.0f);

// The unit direction from the effect's position to its target.
D3DXVECTOR3 Direction(const CDelayEffect& e)
{
    // The difference runs from position to target. An effect queued without a target has (0, 0, 0)
    // here, so its direction would point at the world origin.
    D3DXVECTOR3 difference = e.m_target - e.m_position;
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &difference);
    return direction;
}

SpawnArgs At(const D3DXVECTOR3& at) { return SpawnArgs{at}; }
SpawnArgs AtToward(const D3DXVECTOR3& at, const D3DXVECTOR3& toward) { return SpawnArgs{at, toward}; }
SpawnArgs AtScaled(const D3DXVECTOR3& at, float scale) { return SpawnArgs{at, {0.0f, 0.0f, 0.0f}, scale}; }

// Spawns of this library, in the kinds' uniform form.
void HitSparkRed(const SpawnArgs& a) { SpawnHitSparkRed(a.at, a.scale); }
void HitSparkBlue(const SpawnArgs& a) { SpawnHitSparkBlue(a.at, a.scale); }
void MissPopup(const SpawnArgs& a) { SpawnMissPopup(a.at); }
void LevelUpPopup(const SpawnArgs& a) { SpawnLevelUpPopup(a.at); }
// The popup style travels in param, which the moving fires use for their travel time; the cast
// restores the whole number set by the table row.
void NumberPopup(const SpawnArgs& a) { SpawnNumberPopup(a.at, a.value, static_cast<int>(a.param)); }
// The fade's settings are fixed here, so the arguments are ignored and a spy receives a default
// SpawnArgs.
void WhiteFlash(const SpawnArgs&) { SpawnScreenFade(1.0, 0.1, 0.1, 0xFFFFFFFF, kFadeAdditive); }
// The address of x serves as a three-float array, since x, y and z lie next to each other in the
// vector.
void ThunderBallWithSound(const SpawnArgs& a) { SpawnThunderBallWithSound(&a.at.x, a.scale); }
// A battle effect placed at one point, by its spawn function.
template <auto Spawn>
void SpawnAt(const char* name, const D3DXVECTOR3& at)
{
    // Spawn is a template argument, so the lambda captures nothing and can convert to the plain
    // function pointer that CallSpawn takes. The name is written separately by each row and must
    // be kept matching the function by hand.
    CallSpawn(name, [](const SpawnArgs& a) { Spawn(a.at); }, At(at));
}
// What toward means depends on the spawn: HitFloat2, ShotBall and EffectSuck are given a point,
// Impact and GodPower the unnormalised offset from position to target, and the two thrusts a unit
// direction. Swapping one form for another would compile without complaint.
void HitFloat2(const SpawnArgs& a) { SpawnHitFloat2(a.at, a.toward); }
void Impact(const SpawnArgs& a) { SpawnImpact(a.at, a.toward); }
void ExplodeYellow(const SpawnArgs& a) { SpawnExplodeYellow(a.at, a.scale); }
void ExplodeRed(const SpawnArgs& a) { SpawnExplodeRed(a.at, a.scale); }
void ExplodePurple(const SpawnArgs& a) { SpawnExplodePurple(a.at, a.scale); }
void GodPower(const SpawnArgs& a) { SpawnGodPower(a.at, a.toward); }
void ShotBall(const SpawnArgs& a) { SpawnShotBall(a.at, a.toward); }
void HitThrustRed(const SpawnArgs& a) { SpawnHitThrustRed(a.at, a.toward); }
void HitThrustBlue(const SpawnArgs& a) { SpawnHitThrustBlue(a.at, a.toward); }
void EffectSuck(const SpawnArgs& a) { SpawnEffectSuck(a.at, a.toward); }
// For these two the scale is the effect's queued value read as a float, whereas the explosions
// above get a size fixed by their row.
void SkillOrange(const SpawnArgs& a) { SpawnSkillOrange(a.at, a.scale); }
void SkillBlue(const SpawnArgs& a) { SpawnSkillBlue(a.at, a.scale); }
// The explosions of a size at P.
void Explosion(const char* name, void (*spawn)(const SpawnArgs&), const CDelayEffect& e, float size)
{
    // The size comes from the row, and the effect's own value is not read: kinds 6010, 6012 and
    // 6014 are the same red explosion at 3, 8 and 13.
    CallSpawn(name, spawn, AtScaled(e.m_position, size));
}

// The moving fires: travel time, from P to T, scale 1.
void MoveFire(const char* name, void (*spawn)(const SpawnArgs&), const CDelayEffect& e)
{
    SpawnArgs args = AtToward(e.m_position, e.m_target);
    // Only CreateDelayEffect can set this time; effects queued by the other functions carry 0.
    args.param = e.m_param2;
    CallSpawn(name, spawn, args);
}
void MoveFireRed(const SpawnArgs& a) { SpawnMoveFireRed(a.param, a.at, a.toward, a.scale); }
void MoveFireBlue(const SpawnArgs& a) { SpawnMoveFireBlue(a.param, a.at, a.toward, a.scale); }
void MoveFireSpear(const SpawnArgs& a) { SpawnMoveFireSpear(a.param, a.at, a.toward, a.scale); }
void Flare(const SpawnArgs&) { SpawnFlare(nullptr); }

} // namespace

// Each row covers the kinds first to last inclusive. Rows must stay in ascending order without
// overlap, because FindEffectKindRow searches them by halving; a row put out of order could hide
// itself or its neighbours. Gaps are allowed and fall back to the red spark. The functions also
// decide how the queued value is read: kinds 1 and 12002 to 12007 take an int, kinds 331 and 13000
// to 13003 a float. Kinds 13, 14 and 24 appear at the target, not the position, so they need one
// when queued.
const EffectKindRow g_EffectKindRows[] = {
    {1, 1, [](const CDelayEffect& e) { PlaySe(e.m_name.c_str(), e.ValueAsInt()); }},
    {2, 2, [](const CDelayEffect& e) { PlayVoice(e.m_name.c_str()); }},
    {11, 11, [](const CDelayEffect& e) { SpawnAt<SpawnKaedeSkill1>("SpawnKaedeSkill1", e.m_position); }},
    {12, 12, [](const CDelayEffect& e) { SpawnAt<SpawnRotateHitBlue>("SpawnRotateHitBlue", e.m_position + kUp1); }},
    {13, 13, [](const CDelayEffect& e) { SpawnAt<SpawnDownHitEx>("SpawnDownHitEx", e.m_target + kUp1); }},
    {14, 14, [](const CDelayEffect& e) { SpawnAt<SpawnUpperHitEx>("SpawnUpperHitEx", e.m_target + kUp1); }},
    {15, 15, [](const CDelayEffect& e) { SpawnAt<SpawnRotateHitRedM>("SpawnRotateHitRedM", e.m_position + kUp3); }},
    {16, 16, [](const CDelayEffect& e) { SpawnAt<SpawnRotateHitRedS>("SpawnRotateHitRedS", e.m_position + kUp3); }},
    {17, 17, [](const CDelayEffect& e) { SpawnAt<SpawnRotateHitRedL>("SpawnRotateHitRedL", e.m_position + kUp3); }},
    {21, 21, [](const CDelayEffect& e) { SpawnAt<SpawnWaveImpact>("SpawnWaveImpact", e.m_position); }},
    {22, 22,
     [](const CDelayEffect& e) {
         // The offset from position to target is passed at full length: from (1, 0, 0) to (5, 0,
         // 0) it is (4, 0, 0), not a unit vector.
         CallSpawn("SpawnImpact", Impact, AtToward(e.m_position + kUp3, e.m_target - e.m_position));
     }},
    {23, 23, [](const CDelayEffect& e) { SpawnAt<SpawnTsubakiSkill3>("SpawnTsubakiSkill3", e.m_position + kUp1); }},
    {24, 24, [](const CDelayEffect& e) { SpawnAt<SpawnStormHit>("SpawnStormHit", e.m_target); }},
    {31, 31,
     [](const CDelayEffect& e) {
         SpawnAt<SpawnBadStatusWhite>("SpawnBadStatusWhite", e.m_position);
         SpawnAt<SpawnCureStatusWhite>("SpawnCureStatusWhite", e.m_position);
     }},
    {32, 32, [](const CDelayEffect&) { PlaySe("ef107", 100); }},
    {34, 34,
     [](const CDelayEffect& e) {
         CallSpawn("SpawnGodPower", GodPower, AtToward(e.m_position + kUp3, e.m_target - e.m_position));
     }},
    {200, 200,
     [](const CDelayEffect& e) { CallSpawn("SpawnShotBall", ShotBall, AtToward(e.m_position + kUp2, e.m_target + kUp2)); }},
    {231, 231, [](const CDelayEffect& e) { SpawnAt<SpawnGlaciationS>("SpawnGlaciationS", e.m_position); }},
    {331, 331,
     [](const CDelayEffect& e) {
         // The value must have been queued as a float: the integer 1 read this way would be about
         // 1.4e-45, a ball of practically no size. The thunder sound is inside the spawn, so a spy
         // silences it too.
         CallSpawn("SpawnThunderBallWithSound", ThunderBallWithSound, AtScaled(e.m_position, e.ValueAsFloat()));
     }},
    {750, 750,
     [](const CDelayEffect& e) { CallSpawn("SpawnShotBall", ShotBall, AtToward(e.m_position + kUp2, e.m_target + kUp2)); }},
    {811, 811, [](const CDelayEffect& e) { SpawnAt<SpawnRotateHitCoral>("SpawnRotateHitCoral", e.m_position + kUp3); }},
    {821, 821, [](const CDelayEffect& e) { SpawnAt<SpawnCrush>("SpawnCrush", e.m_position); }},
    {831, 831,
     [](const CDelayEffect& e) {
         const D3DXVECTOR3 direction = Direction(e);
         // The thrust starts 2.5 units along the direction and 5 up: from (0, 0, 0) towards (10,
         // 0, 0) that is (2.5, 5, 0).
         CallSpawn("SpawnHitThrustRed", HitThrustRed, AtToward(e.m_position + direction * 2.5f + kUp5, direction));
     }},
    {841, 841,
     [](const CDelayEffect& e) {
         const D3DXVECTOR3 direction = Direction(e);
         // Same start as the red thrust but only 3 up, giving (2.5, 3, 0) for the same points.
         CallSpawn("SpawnHitThrustBlue", HitThrustBlue, AtToward(e.m_position + direction * 2.5f + kUp3, direction));
     }},
    {850, 850,
     [](const CDelayEffect& e) {
         // The ends are swapped compared with the ShotBall kinds: the effect starts at the target
         // and heads for the position.
         CallSpawn("SpawnEffectSuck", EffectSuck, AtToward(e.m_target + kUp3, e.m_position + kUp3));
     }},
    {860, 860, [](const CDelayEffect& e) { CallSpawn("SpawnHitFloat2", HitFloat2, AtToward(e.m_position, e.m_target)); }},
    {870, 870,
     [](const CDelayEffect& e) { SpawnAt<SpawnCriticalHitOrange>("SpawnCriticalHitOrange", e.m_position); }},
    {871, 871, [](const CDelayEffect&) { CallSpawn("SpawnFlare", Flare, SpawnArgs{}); }},
    {872, 872, [](const CDelayEffect& e) { SpawnAt<SpawnThunderOrange>("SpawnThunderOrange", e.m_position); }},
    {892, 892, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusRed>("SpawnCureStatusRed", e.m_position); }},
    {902, 902, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusRed>("SpawnCureStatusRed", e.m_position); }},
    {931, 931,
     [](const CDelayEffect& e) {
         // The height is replaced, not raised: a position of (4, 7, 6) becomes (4, 1, 6).
         SpawnAt<SpawnRotateHitOrange>("SpawnRotateHitOrange", D3DXVECTOR3(e.m_position.x, 1.0f, e.m_position.z));
     }},
    {961, 962, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusYellow>("SpawnBadStatusYellow", e.m_position); }},
    {1001, 1001, [](const CDelayEffect& e) { SpawnAt<SpawnGungnirHit>("SpawnGungnirHit", e.m_position); }},
    {5010, 5010, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusOrange>("SpawnCureStatusOrange", e.m_position); }},
    {5011, 5011, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusBlue>("SpawnCureStatusBlue", e.m_position); }},
    {6010, 6010, [](const CDelayEffect& e) { Explosion("SpawnExplodeRed", ExplodeRed, e, 3.0f); }},
    {6011, 6011, [](const CDelayEffect& e) { Explosion("SpawnExplodePurple", ExplodePurple, e, 3.0f); }},
    {6012, 6012, [](const CDelayEffect& e) { Explosion("SpawnExplodeRed", ExplodeRed, e, 8.0f); }},
    {6013, 6013, [](const CDelayEffect& e) { Explosion("SpawnExplodePurple", ExplodePurple, e, 8.0f); }},
    {6014, 6014, [](const CDelayEffect& e) { Explosion("SpawnExplodeRed", ExplodeRed, e, 13.0f); }},
    {6015, 6015, [](const CDelayEffect& e) { Explosion("SpawnExplodePurple", ExplodePurple, e, 13.0f); }},
    {6030, 6030, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusWhite>("SpawnCureStatusWhite", e.m_position); }},
    {6040, 6040, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusGreen>("SpawnBadStatusGreen", e.m_position); }},
    {6041, 6041, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusPink>("SpawnBadStatusPink", e.m_position); }},
    {6042, 6042, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusOrange>("SpawnBadStatusOrange", e.m_position); }},
    {6043, 6043, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusWhite>("SpawnBadStatusWhite", e.m_position); }},
    {6044, 6044, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusPurple>("SpawnBadStatusPurple", e.m_position); }},
    {6045, 6045, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusRed>("SpawnBadStatusRed", e.m_position); }},
    {6060, 6060, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusRed>("SpawnCureStatusRed", e.m_position); }},
    {6061, 6061, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusOrange>("SpawnCureStatusOrange", e.m_position); }},
    {6062, 6062, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusBlue>("SpawnCureStatusBlue", e.m_position); }},
    {7000, 7000, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueS>("SpawnHealBlueS", e.m_position); }},
    {7001, 7001, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueM>("SpawnHealBlueM", e.m_position); }},
    {7002, 7002, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueL>("SpawnHealBlueL", e.m_position); }},
    {7040, 7040, [](const CDelayEffect& e) { SpawnAt<SpawnCureStatusPurple>("SpawnCureStatusPurple", e.m_position); }},
    {7050, 7050, [](const CDelayEffect& e) { SpawnAt<SpawnFireS>("SpawnFireS", e.m_position); }},
    {7051, 7051, [](const CDelayEffect& e) { SpawnAt<SpawnFireM>("SpawnFireM", e.m_position); }},
    {7052, 7052, [](const CDelayEffect& e) { SpawnAt<SpawnFireL>("SpawnFireL", e.m_position); }},
    {7060, 7060, [](const CDelayEffect& e) { SpawnAt<SpawnThunderS>("SpawnThunderS", e.m_position); }},
    {7061, 7061, [](const CDelayEffect& e) { SpawnAt<SpawnThunderM>("SpawnThunderM", e.m_position); }},
    {7062, 7062, [](const CDelayEffect& e) { SpawnAt<SpawnThunderL>("SpawnThunderL", e.m_position); }},
    {7080, 7080, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueS>("SpawnHealBlueS", e.m_position); }},
    {7081, 7081, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueM>("SpawnHealBlueM", e.m_position); }},
    {7082, 7082, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueL>("SpawnHealBlueL", e.m_position); }},
    {7090, 7090,
     [](const CDelayEffect&) {
         // Only the flash goes through CallSpawn; the two sounds still play when a spy is
         // installed.
         CallSpawn("SpawnScreenFade", WhiteFlash, SpawnArgs{});
         PlaySe("ef933", 100);
         PlaySe("ef376", 100);
     }},
    {8000, 8000, [](const CDelayEffect& e) { SpawnAt<SpawnHealYellowS>("SpawnHealYellowS", e.m_position); }},
    {8001, 8001, [](const CDelayEffect& e) { SpawnAt<SpawnHealYellowM>("SpawnHealYellowM", e.m_position); }},
    {8002, 8002, [](const CDelayEffect& e) { SpawnAt<SpawnHealYellowL>("SpawnHealYellowL", e.m_position); }},
    {8010, 8010, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueS>("SpawnHealBlueS", e.m_position); }},
    {8011, 8011, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueM>("SpawnHealBlueM", e.m_position); }},
    {8012, 8012, [](const CDelayEffect& e) { SpawnAt<SpawnHealBlueL>("SpawnHealBlueL", e.m_position); }},
    {8020, 8020, [](const CDelayEffect& e) { SpawnAt<SpawnHealPurpleM>("SpawnHealPurpleM", e.m_position); }},
    {8100, 8101, [](const CDelayEffect& e) { Explosion("SpawnExplodeYellow", ExplodeYellow, e, 3.0f); }},
    {8110, 8110, [](const CDelayEffect& e) { Explosion("SpawnExplodeRed", ExplodeRed, e, 3.0f); }},
    {8400, 8400, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusYellow>("SpawnBadStatusYellow", e.m_position); }},
    {8401, 8401, [](const CDelayEffect& e) { SpawnAt<SpawnBadStatusBlack>("SpawnBadStatusBlack", e.m_position); }},
    {12000, 12000, [](const CDelayEffect& e) { CallSpawn("SpawnMissPopup", MissPopup, At(e.m_position)); }},
    {12001, 12001, [](const CDelayEffect& e) { CallSpawn("SpawnLevelUpPopup", LevelUpPopup, At(e.m_position)); }},
    {12002, 12007,
     [](const CDelayEffect& e) {
         SpawnArgs args = At(e.m_position);
         // The value must have been queued with CreateDelayEffectWithValue, as the bits of 1.0f
         // would be read as 1065353216.
         args.value = e.ValueAsInt();
         args.param = e.m_kind - 12000; // the style
         CallSpawn("SpawnNumberPopup", NumberPopup, args);
     }},
    {13000, 13000,
     [](const CDelayEffect& e) { CallSpawn("SpawnHitSparkRed", HitSparkRed, AtScaled(e.m_position, e.ValueAsFloat())); }},
    {13001, 13001,
     [](const CDelayEffect& e) {
         CallSpawn("SpawnHitSparkBlue", HitSparkBlue, AtScaled(e.m_position, e.ValueAsFloat()));
     }},
    {13002, 13002,
     [](const CDelayEffect& e) { CallSpawn("SpawnSkillOrange", SkillOrange, AtScaled(e.m_position, e.ValueAsFloat())); }},
    {13003, 13003,
     [](const CDelayEffect& e) { CallSpawn("SpawnSkillBlue", SkillBlue, AtScaled(e.m_position, e.ValueAsFloat())); }},
    {13004, 13004, [](const CDelayEffect& e) { MoveFire("SpawnMoveFireRed", MoveFireRed, e); }},
    {13005, 13005, [](const CDelayEffect& e) { MoveFire("SpawnMoveFireSpear", MoveFireSpear, e); }},
    {13006, 13006,
     [](const CDelayEffect& e) { SpawnAt<SpawnCriticalHitBlue>("SpawnCriticalHitBlue", e.m_position); }},
    {13007, 13007,
     [](const CDelayEffect& e) { SpawnAt<SpawnCriticalHitRed>("SpawnCriticalHitRed", e.m_position); }},
    {13008, 13008, [](const CDelayEffect& e) { MoveFire("SpawnMoveFireBlue", MoveFireBlue, e); }},
    {13009, 13009, [](const CDelayEffect& e) { SpawnAt<SpawnGlaciationL>("SpawnGlaciationL", e.m_position); }},
};
const int g_EffectKindRowCount = static_cast<int>(std::size(g_EffectKindRows));

const EffectKindRow* FindEffectKindRow(int32_t kind)
{
    const EffectKindRow* end = g_EffectKindRows + g_EffectKindRowCount;
    // Finds the first row whose last kind is not below the wanted one; the return then checks that
    // its range has begun. Kind 12004 lands on 12002 to 12007 and matches, kind 33 lands on row 34
    // and gives null, and a kind above 13009 reaches the end.
    const EffectKindRow* row =
        std::lower_bound(g_EffectKindRows, end, kind, [](const EffectKindRow& r, int32_t k) { return r.last < k; });
    return row != end && row->first <= kind ? row : nullptr;
}

namespace {

// Logs the first fire of each kind in a run, so that a played floor's log
// tells which effects it showed without a line per hit.
void NoteFirstFire(int32_t kind)
{
    static std::bitset<16384> fired;
    // Kinds outside 0 to 16383 cannot be indexed in the set, so they are not logged, but they
    // still fire.
    if (kind < 0 || static_cast<size_t>(kind) >= fired.size() || fired.test(static_cast<size_t>(kind)))
        return;
    fired.set(static_cast<size_t>(kind));
    LogPrintf("effect kind %d fired", kind);
}

} // namespace

void FireEffectKind(const CDelayEffect& effect)
{
    // Noted before the lookup, so kinds without a row are logged as well.
    NoteFirstFire(effect.m_kind);
    if (const EffectKindRow* row = FindEffectKindRow(effect.m_kind))
        row->fire(effect);
    else
        CallSpawn("SpawnHitSparkRed", HitSparkRed, AtScaled(effect.m_position, 1.0f));
}

void CallSpawn(const char* name, void (*spawn)(const SpawnArgs&), const SpawnArgs& args)
{
    // The spy replaces the spawn instead of accompanying it, so a watched run creates no effects
    // through here.
    if (g_spy)
        g_spy(name, args);
    else
        spawn(args);
}

// An empty function restores real spawning. The spy stays until replaced, so whatever it refers to
// must live that long.
void SetKindSpawnSpy(std::function<void(const char*, const SpawnArgs&)> spy) { g_spy = std::move(spy); }

void SpawnThunderBallWithSound(const float* position, float scale)
{
    PlaySe("ef153", 100);
    // Only the third argument follows the scale, so scale 2 gives 10; the sound's volume stays at
    // 100.
    SpawnThunderBall(0.5, D3DXVECTOR3(position[0], position[1], position[2]), 5.0f * scale, 0.7f, true, true);
}
