// A particle quad placed in world space: lying across a facing axis, turned
// about it, or turned towards the camera eye about it.
#pragma once

#include "render/Billboard.h"

class CPrimitive : public CBillboard {
public:
    // axisFlag: lay the quad across the axis (its face looks along it, so
    // (0, 1, 0) lies flat on the ground) and spin it about the axis by its
    // angle. cameraFlag: lay it across the axis and turn its top edge towards
    // the eye. Neither: turn it by its angle about the axis.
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
