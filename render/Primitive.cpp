/*
 * Builds a particle quad as a four-vertex strip in world space. BuildVertices lays the corners out
 * around the pivot in the plane z = 0, moves them with WorldMatrix on the CPU and stores them with
 * the layer's colour. Both read m_current, while Update is left to the base class. The format and
 * stride reported here must match the ParticleWorldVertex records written.
 */
#include "render/Primitive.h"

#include "engine/gfx/D3DApplication.h"
#include "render/Geometry.h"
#include "render/ParticleProjection.h"

CPrimitive::CPrimitive(const SPrimitiveDesc& description, double lifetime, int32_t layer, bool axisFlag,
                       const D3DXVECTOR3& axis, bool cameraFlag)
    : CBillboard(description, lifetime, layer), m_axis(axis), m_axisFlag(axisFlag), m_cameraFlag(cameraFlag)
{
}

bool CPrimitive::Update(double step) { return CBillboard::Update(step); }

D3DXMATRIX CPrimitive::WorldMatrix() const
{
    const SPrimitiveDesc::BillboardWords& d = m_current.billboard;
    D3DXMATRIX rotation;
    // The camera flag wins over the axis flag, and this branch leaves the description's angle
    // unused.
    if (m_cameraFlag) {
        // The quad's normal onto the axis, then its top edge towards the eye.
        D3DXVECTOR3 toEye = D3DXVECTOR3(g_D3DApplication->m_eye) - d.position;
        D3DXVec3Normalize(&toEye, &toEye);
        D3DXVECTOR3 facing;
        PerpendicularUnit(&facing, &m_axis, &toEye);
        const D3DXVECTOR3 normal(0.0f, 0.0f, 1.0f);
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        MatrixRotationFromTo(&rotation, &normal, &up, &m_axis, &facing);
    } else if (m_axisFlag) {
        rotation = AcrossAxisRotation(d.angle, m_axis);
    } else {
        rotation = AxisRotation(d.angle, false, m_axis);
    }
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, d.position.x, d.position.y, d.position.z);
    // Rotation comes first, about the quad's pivot at the origin; in the other order the position
    // itself would swing around the world origin.
    return rotation * translation;
}

int CPrimitive::BuildVertices(void* memory)
{
    const SPrimitiveDesc::BillboardWords& d = m_current.billboard;
    // The pivot shifts the quad without resizing it: halfWidth 2 gives -2..2 for pivotX 0 and
    // -4..0 for pivotX 1. A positive pivotY shifts it upwards in the same way.
    const float left = -d.halfWidth * (1.0f + d.pivotX);
    const float right = d.halfWidth * (1.0f - d.pivotX);
    const float top = d.halfHeight * (1.0f + d.pivotY);
    const float bottom = -d.halfHeight * (1.0f - d.pivotY);
    // Strip order: the two triangles share the edge from top right to bottom left. The u and v
    // arrays below must keep this order.
    const D3DXVECTOR3 corners[4] = {{left, top, 0.0f}, {right, top, 0.0f}, {left, bottom, 0.0f}, {right, bottom, 0.0f}};
    const float u[4] = {d.texture.u0, d.texture.u1, d.texture.u0, d.texture.u1};
    const float v[4] = {d.texture.v0, d.texture.v0, d.texture.v1, d.texture.v1};
    const D3DXMATRIX world = WorldMatrix();
    const D3DCOLOR diffuse = LayerColor(d.color, m_layer);
    auto* vertices = static_cast<ParticleWorldVertex*>(memory);
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corners[i], &world);
        vertices[i] = {p.x, p.y, p.z, diffuse, 0, u[i], v[i]};
    }
    return 4;
}

bool CPrimitive::Draw() { return DrawImmediate(D3DPT_TRIANGLESTRIP, 2); }
int CPrimitive::GetFVF() const { return kParticleWorldFvf; }
int CPrimitive::GetStride() const { return sizeof(ParticleWorldVertex); }
