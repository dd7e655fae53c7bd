// The D3DX maths types the game uses, single precision like D3DX.
#pragma once

struct D3DXVECTOR3 {
    float x, y, z;

    D3DXVECTOR3() = default;
    D3DXVECTOR3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    D3DXVECTOR3 operator*(float scale) const { return {x * scale, y * scale, z * scale}; }
};
