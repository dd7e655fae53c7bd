/*
 * Throws one burst of glowing embers upward; the size sets the area they start from as well as
 * their speed and fall.
 */
#include "effects/battle/Embers.h"

#include "effects/Emitter.h"
#include "effects/ParticleParts.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

void SpawnEmberFountain(const D3DXVECTOR3& position, float size)
{
    const float half = size / 2;
    for (int i = 0; i < 24; ++i) {
        const D3DXVECTOR3 start = position + RandomInDisc(size);
        const double lifetime = RandomDouble(0.8, 1.2);
        const float ember = RandomFloatBetween(0.15f, 0.5f) * half;
        const D3DCOLOR color = WithAlpha(0xC86432, RandomBetween(140, 255));
        const D3DXVECTOR3 v = RandomInShell(0.4f, 1.8f);
        const float spread = RandomFloatBetween(1.0f, 2.0f) * half;
        const float climb = RandomFloatBetween(7.0f, 14.0f);
        CBillboard* particle = AddBillboardWithTexture(
            "ball_02", NewBillboard(start, ember, ember, 0.0f, color, lifetime, 2), false);
        if (particle == nullptr)
            continue;
        // Spread already holds one factor of half, so the sideways speed and the climb both grow
        // with its square, while gravity grows in proportion. At size 2 the climb adds 7 to 14
        // against a pull of 15; at size 4, 28 to 56 against 30.
        const D3DXVECTOR3 velocity(v.x * spread * half, (v.y + climb * half) * half, v.z * spread * half);
        particle->m_positionTrack = Throw(velocity, D3DXVECTOR3(0.0f, -15.0f * half, 0.0f), LinearEase);
        particle->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
    }
}
