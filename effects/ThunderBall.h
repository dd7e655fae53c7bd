// Ball lightning: short bolts thrown in random directions from a centre,
// reaching further as the ball grows, with optional sparks.
#pragma once

#include <cstdint>

#include "platform/d3dx9/D3DX9Math.h"
#include "render/Effect.h"

// A controller on layer 16 that ends once it has thrown its bolts.
class CThunderBall final : public CEffect {
public:
    CThunderBall(double lifetime, const D3DXVECTOR3& centre, float radius, float thickness, bool sparks,
                 bool blueSparks);

    // One bolt every 0.015 s; false once round(lifetime x 35) bolts (at
    // least one) are made.
    bool Update(double step) override;

    double m_lifetime;
    D3DXVECTOR3 m_centre;
    float m_radius;
    float m_thickness;
    float m_scale; // radius / 18
    uint32_t m_boltsMade = 0;
    int32_t m_sparks;
    uint8_t m_blueSparks;

private:
    // False once the ball has made all its bolts.
    bool ThrowBolt(double boltTime);
    void ThrowSparks();
};

CThunderBall* SpawnThunderBall(double lifetime, const D3DXVECTOR3& centre, float radius, float thickness, bool sparks,
                               bool blueSparks);
