// The description of a particle or effect model: thirteen words read one way
// by billboards and another by effect models.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

struct TextureRect {
    float u0, v0, u1, v1;
};

struct SPrimitiveDesc {
    struct BillboardWords {
        D3DXVECTOR3 position;
        float halfWidth, halfHeight; // world units
        float pivotX, pivotY;        // in half widths and half heights; 0 = centred
        float angle;                 // radians, about the view axis or the facing axis
        D3DCOLOR color;
        TextureRect texture;
    };
    struct ModelWords {
        D3DXVECTOR3 position;
        D3DXVECTOR3 scale;
        float angle;
        D3DCOLOR firstColor, lastColor; // first and last ring
        TextureRect texture;
    };

    // Pivot 0, 0.
    void InitBillboard(const D3DXVECTOR3& position, float halfWidth, float halfHeight, float angle, D3DCOLOR color,
                       const TextureRect& texture);
    // The one colour goes to both rings.
    void InitModel(const D3DXVECTOR3& position, const D3DXVECTOR3& scale, float angle, D3DCOLOR color,
                   const TextureRect& texture);

    union {
        BillboardWords billboard;
        ModelWords model;
    };
};
static_assert(sizeof(SPrimitiveDesc) == 13 * 4, "thirteen 32-bit words");
