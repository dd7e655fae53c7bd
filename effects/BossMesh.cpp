/*
 * Holds one replaceable callback and asks it afresh on each call.
 */
#include "effects/BossMesh.h"

namespace {

FirstBossMeshQuery g_query = nullptr;

} // namespace

D3DObject* FirstBossMesh() { return g_query != nullptr ? g_query() : nullptr; }

void SetFirstBossMeshQuery(FirstBossMeshQuery query) { g_query = query; }
