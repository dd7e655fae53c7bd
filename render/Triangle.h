// One world triangle drawn in screen space: a shard of a shattered model.
// In a batch it fills a quad's four vertices, the last two equal.
#pragma once

#include "render/Billboard.h"

class CTriangle : public CBillboard {
public:
    // axisFlag and the rotation axis place the triangle as a primitive's
    // axis flag and facing axis place a quad.
    CTriangle(const SPrimitiveDesc& description, double lifetime, int32_t layer, bool axisFlag,
              const D3DXVECTOR3& rotationAxis);

    bool Update(double step) override;
    bool Draw() override;
    int BuildVertices(void* vertices) override;

    D3DXVECTOR3 m_corners[3];      // relative to the position
    float m_texcoords[3][2] = {};  // relative to u0, v0 of the current texture rectangle
    D3DCOLOR m_colors[3] = {};     // each alpha scaled by the current alpha
    uint8_t m_axisFlag;
    D3DXVECTOR3 m_rotationAxis;
};
