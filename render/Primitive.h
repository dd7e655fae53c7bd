// A particle quad placed in world space: lying across a facing axis, turned
// about it, or turned towards the camera eye about it.
#pragma once

#include "render/Billboard.h"

class CPrimitive : public CBillboard {
public:
    // axisFlag: turn the quad's up direction onto the axis. cameraFlag: lay
    // the quad across the axis and turn it about the axis towards the eye.
    CPrimitive(const SPrimitiveDesc& description, double lifetime, int32_t layer, bool axisFlag,
               const D3DXVECTOR3& axis, bool cameraFlag);

    bool Update(double step) override;
    bool Draw() override;
    int BuildVertices(void* vertices) override;
    int GetFVF() const override;
    int GetStride() const override;

    D3DXVECTOR3 m_axis;
    uint8_t m_axisFlag;
    uint8_t m_cameraFlag;

private:
    D3DXMATRIX WorldMatrix() const;
};
