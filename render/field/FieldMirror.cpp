/*
 * Reflects a camera in the water plane and draws the sky that the reflection shows. The camera
 * part only computes from its arguments. The sky part takes the water's normal and point from
 * g_FieldRender, so these must be set first, then bakes the placement into four vertices and draws
 * them directly on the device.
 */
#include "render/field/FieldMirror.h"

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/Geometry.h"

namespace {

struct SkyVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
// The bits must match the member order of SkyVertex: 12 bytes of position, 4 of colour and 8 of
// texture coordinates.
constexpr DWORD kSkyFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

D3DXVECTOR3 Mirrored(const D3DXPLANE& plane, const D3DXVECTOR3& normal, const D3DXVECTOR3& point)
{
    const D3DXVECTOR3 along = point + normal;
    D3DXVECTOR3 foot;
    // Null means the line runs parallel to the plane, and the point comes back unmirrored. In the
    // plane y = 2, (3, 5, 1) has its foot at (3, 2, 1) and mirrors to (3, -1, 1).
    if (D3DXPlaneIntersectLine(&foot, &plane, &point, &along) == nullptr)
        return point;
    return foot * 2.0f - point;
}

BYTE MeanChannel(D3DCOLOR a, D3DCOLOR b, int shift)
{
    // The sum is at most 510, so the mean fits a byte; 0xFF and 0x40 give 159, rounded down.
    return static_cast<BYTE>((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2);
}

// The rotation taking (0, 1, 0) onto the water normal, then the reflection point.
D3DXMATRIX WaterFrame()
{
    const FieldRenderState& state = g_FieldRender;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 axis;
    float angle = 0;
    RotationBetween(&axis, &angle, &up, &state.normal);
    D3DXMATRIX frame, move;
    D3DXMatrixIdentity(&frame);
    if (angle != 0)
        D3DXMatrixRotationAxis(&frame, &axis, angle);
    D3DXMatrixTranslation(&move, state.reflectionPoint.x, state.reflectionPoint.y, state.reflectionPoint.z);
    // Row vectors take the left matrix first; the other order would swing the reflection point
    // around the origin.
    return frame * move;
}

} // namespace

MirroredCamera MirrorFieldCamera(const D3DXPLANE& plane, const D3DXVECTOR3& normal, const D3DXVECTOR3& eye,
                                 const D3DXVECTOR3& target, const D3DXMATRIX& projection)
{
    MirroredCamera camera;
    camera.eye = Mirrored(plane, normal, eye);
    camera.target = Mirrored(plane, normal, target);
    camera.up = D3DXVECTOR3(0, 1, 0);
    D3DXVECTOR3 axis;
    float angle = 0;
    RotationBetween(&axis, &angle, &camera.up, &normal);
    if (angle != 0) {
        D3DXMATRIX turn;
        // Twice the angle yields the exact opposite of the mirrored up vector, and the negated
        // vertical scale below makes up for that sign.
        D3DXMatrixRotationAxis(&turn, &axis, angle * 2);
        const D3DXVECTOR3 up = camera.up;
        D3DXVec3TransformNormal(&camera.up, &up, &turn);
    }
    D3DXMatrixLookAtLH(&camera.view, &camera.eye, &camera.target, &camera.up);
    camera.projection = projection;
    // This also reverses the winding of triangles on screen, so a pass using this projection needs
    // the opposite cull mode.
    camera.projection._22 = -camera.projection._22;
    return camera;
}

void DrawSkyPlane(D3DTexture* sky, const SFieldEnv& environment, double modelTime, D3DCOLOR ambient,
                  D3DCOLOR light, bool fog, D3DCOLOR fogColour)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    const float halfWidth = environment.skyPlane[0], height = environment.skyPlane[1];
    const float halfDepth = environment.skyPlane[2], repeat = environment.skyPlane[3];
    const auto su = static_cast<float>(environment.skyScrollU * modelTime);
    const auto sv = static_cast<float>(environment.skyScrollV * modelTime);
    const D3DCOLOR colour = D3DCOLOR_ARGB(MeanChannel(ambient, light, 24), MeanChannel(ambient, light, 16),
                                          MeanChannel(ambient, light, 8), MeanChannel(ambient, light, 0));
    const D3DXMATRIX frame = WaterFrame();
    SkyVertex quad[4] = {
        {-halfWidth, height, halfDepth, colour, su, sv},
        {halfWidth, height, halfDepth, colour, su + repeat, sv},
        {-halfWidth, height, -halfDepth, colour, su, sv + repeat},
        {halfWidth, height, -halfDepth, colour, su + repeat, sv + repeat},
    };
    for (SkyVertex& vertex : quad) {
        const D3DXVECTOR3 local(vertex.x, vertex.y, vertex.z);
        D3DXVECTOR3 placed;
        D3DXVec3TransformCoord(&placed, &local, &frame);
        vertex.x = placed.x;
        vertex.y = placed.y;
        vertex.z = placed.z;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    g_D3DApplication->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    D3DTexture::DrawPrimitive(sky, D3DPT_TRIANGLESTRIP, kSkyFvf, 2, quad, sizeof(SkyVertex));
    if (fog) {
        // Alpha 0x80 is about half: fog colour 0xFF8090A0 becomes 0x808090A0, laid over the sky
        // untextured.
        for (SkyVertex& vertex : quad)
            vertex.colour = (fogColour & 0x00FFFFFF) | 0x80000000;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        D3DTexture::DrawPrimitive(nullptr, D3DPT_TRIANGLESTRIP, kSkyFvf, 2, quad, sizeof(SkyVertex));
    }
    // Only depth testing is switched back on; the other states stay as set above for the caller.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
}
