// Stand-in bodies of the unit animation until it is built: every timed
// change takes its value at once, no clip plays, no sound starts.
#include "dungeon/unit/BattleUnit.h"

void CBtUnit::Update(double) {}

void CBtUnit::MoveTo(const D3DXVECTOR3& target, double, EaseFunc) { position = target; }
void CBtUnit::OffsetTo(const D3DXVECTOR3& target, double, EaseFunc) { offset = target; }
void CBtUnit::ScaleTo(const D3DXVECTOR3& target, double, EaseFunc) { scale = target; }
void CBtUnit::TurnTo(float target, double, EaseFunc) { yaw = target; }
void CBtUnit::FadeTo(D3DCOLOR target, double, EaseFunc) { color = target; }
void CBtUnit::PlayClip(const char*, bool, double, double) {}
void CBtUnit::CancelMotion(int32_t) { motion.clear(); }
double CBtUnit::GetMotionTime(int32_t, bool) const { return 0.0; }
bool CBtUnit::UpdateMotion(double) { return false; }

void CBattleUnit::Update(double dt) { CBtUnit::Update(dt); }
void CBattleUnit::SetActionAnime(const char*, double, double, int32_t) {}
double CBattleUnit::GetQueuedDelay() const { return 0.0; }
void CBattleUnit::PlaySound(int32_t, double, char) {}
