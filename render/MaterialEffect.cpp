/*
 * Sets up an effect's technique and feeds its shaders from state the device already holds. Load
 * takes a reference to the effect; SetMaterialTechnique then opens the technique and its first
 * pass, SetProjection and SetParameters fill in the values, and EndTechnique closes both.
 * SetParameters puts the lights and the eye into object space and ends with CommitChanges, which
 * values set inside an open pass need to take effect. The kind kept by SetMaterialTechnique
 * decides whether the normal and mirror inputs are passed.
 */
#include "render/MaterialEffect.h"

#include "engine/gfx/D3DApplication.h"
#include "render/RenderStateRead.h"

namespace {

// Indexed by MaterialTechnique, so the order must match that enum: kTechniqueReflect, 4, picks
// "ReflectMap".
const char* const kTechniques[] = {"DefaultMap", "DefaultMap2", "NormalMap",  "ParallaxMap",
                                   "ReflectMap", "WaterMap",    "UnderMap",   "WaterUnderMap"};
constexpr DWORD kLights = 8;
static_assert(sizeof(D3DLIGHT9) == 104, "the effect reads 104-byte light records");
static_assert(sizeof(D3DMATERIAL9) == 68, "the effect reads a 68-byte material");

void SetAttenuation(D3DLIGHT9* light, float a0, float a1, float a2)
{
    light->Attenuation0 = a0;
    light->Attenuation1 = a1;
    light->Attenuation2 = a2;
}

// One device light in object space, reduced to what its type uses.
D3DLIGHT9 ObjectLight(IDirect3DDevice9* device, DWORD index, const D3DXMATRIX& toObject, bool lighting)
{
    BOOL enabled = FALSE;
    if (FAILED(device->GetLightEnable(index, &enabled)))
        enabled = FALSE;
    D3DLIGHT9 light{};
    if (enabled && index < g_D3DApplication->m_caps.MaxActiveLights && SUCCEEDED(device->GetLight(index, &light))) {
        D3DXVECTOR3 direction(light.Direction.x, light.Direction.y, light.Direction.z), turned;
        // The direction turns without translation and is normalised because the inverse world
        // matrix may scale; the position takes the full transform.
        D3DXVec3TransformNormal(&turned, &direction, &toObject);
        D3DXVec3Normalize(&turned, &turned);
        light.Direction = {turned.x, turned.y, turned.z};
        const D3DXVECTOR3 position(light.Position.x, light.Position.y, light.Position.z);
        D3DXVec3TransformCoord(&turned, &position, &toObject);
        light.Position = {turned.x, turned.y, turned.z};
        // With lighting off, an enabled light turns plain white with no specular or ambient share.
        if (!lighting) {
            light.Diffuse = {1, 1, 1, 1};
            light.Specular = light.Ambient = {0, 0, 0, 0};
        }
    } else {
        light = D3DLIGHT9{};
        light.Type = static_cast<D3DLIGHTTYPE>(kNoLightType);
    }
    switch (light.Type) {
    case D3DLIGHT_POINT:
        light.Range = 1.0f;
        light.Falloff = light.Theta = light.Phi = 0;
        light.Direction = {0, 0, 0};
        break;
    case D3DLIGHT_SPOT: SetAttenuation(&light, 1, 0, 0); break;
    case D3DLIGHT_DIRECTIONAL:
        SetAttenuation(&light, 1, 0, 0);
        light.Range = light.Falloff = 0;
        light.Position = {0, 0, 0};
        // For a directional light Theta and Phi hold no cone but a pair of opposite switches: 1
        // and 0 when lit, 0 and 1 when not.
        light.Theta = lighting ? 1.0f : 0.0f;
        light.Phi = lighting ? 0.0f : 1.0f;
        break;
    default:
        SetAttenuation(&light, 1, 0, 0);
        light.Range = light.Falloff = light.Theta = light.Phi = 0;
        light.Position = light.Direction = {0, 0, 0};
        break;
    }
    return light;
}

} // namespace

HRESULT MaterialEffect::Load(const char* path)
{
    // The old reference goes first, so a failed load does not leave the previous effect in place.
    Release();
    if (D3DEffect* loaded = D3D_FindEffect(path); loaded != nullptr) {
        // A found effect is shared, and this added reference is the one Release gives up.
        ++loaded->m_references;
        effect = loaded;
        return S_OK;
    }
    return D3D_LoadEffect(&effect, path, 0, nullptr);
}

void MaterialEffect::Release()
{
    if (effect != nullptr)
        effect->Release();
    effect = nullptr;
}

HRESULT MaterialEffect::SetMaterialTechnique(int32_t wanted)
{
    if (wanted < 0 || wanted > kTechniqueWaterUnder || effect == nullptr)
        return E_FAIL;
    // Kept for SetParameters; it changes even when the technique then fails to begin.
    kind = wanted;
    ID3DXEffect* fx = effect->m_effect;
    HRESULT result = fx->SetTechnique(fx->GetTechniqueByName(kTechniques[wanted]));
    UINT passes = 0;
    if (SUCCEEDED(result))
        result = effect->Begin(&passes, 0);
    if (SUCCEEDED(result))
        result = fx->BeginPass(0);
    return result;
}

// Makes no commit of its own: inside an open pass the matrix waits for the CommitChanges that ends
// SetParameters.
HRESULT MaterialEffect::SetProjection()
{
    D3DXMATRIX projection;
    g_D3DApplication->m_device->GetTransform(D3DTS_PROJECTION, &projection);
    return effect->m_effect->SetMatrix("mP", &projection);
}

HRESULT MaterialEffect::SetParameters(IDirect3DBaseTexture9* decal, IDirect3DBaseTexture9* normalMap,
                                      IDirect3DBaseTexture9* reflection, IDirect3DBaseTexture9* under,
                                      float waterWave, float underWave, float heightScale)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    ID3DXEffect* fx = effect->m_effect;
    D3DXMATRIX world, view;
    device->GetTransform(D3DTS_WORLD, &world);
    device->GetTransform(D3DTS_VIEW, &view);
    const D3DXMATRIX worldView = world * view;
    fx->SetMatrix("mWV", &worldView);
    D3DXMATRIX fromView, toObject;
    D3DXMatrixInverse(&fromView, nullptr, &worldView);
    D3DXMatrixInverse(&toObject, nullptr, &world);
    const D3DXVECTOR4 origin(0, 0, 0, 1);
    D3DXVECTOR4 eye;
    // The view-space origin taken back through the inverse world-view matrix is the camera's
    // position in object space, where the lights are put too.
    D3DXVec4Transform(&eye, &origin, &fromView);
    fx->SetVector("vEyePos", &eye);

    const bool lighting = GetRenderStateValue(device, D3DRS_LIGHTING) != 0;
    const DWORD ambient = GetRenderStateValue(device, D3DRS_AMBIENT);
    const D3DXVECTOR4 none(0, 0, 0, 0);
    // 0x00804020 gives about 0.50, 0.25 and 0.13; the alpha byte is dropped.
    const D3DXVECTOR4 ambientColour(((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                                    (ambient & 0xFF) / 255.0f, 0);
    fx->SetVector("AmbientColor", lighting ? &ambientColour : &none);
    D3DLIGHT9 lights[kLights];
    for (DWORD i = 0; i < kLights; ++i)
        lights[i] = ObjectLight(device, i, toObject, lighting);
    fx->SetValue("LightObj", lights, sizeof(lights));
    D3DMATERIAL9 material{};
    device->GetMaterial(&material);
    fx->SetValue("Material", &material, sizeof(material));
    const D3DXVECTOR4 specular(material.Specular.r, material.Specular.g, material.Specular.b, 0);
    fx->SetVector("LightSpecular", lighting ? &specular : &none);
    fx->SetFloat("Power", lighting ? material.Power : 0.0f);

    D3DXVECTOR4 fog = none;
    if (GetRenderStateValue(device, D3DRS_FOGENABLE) != 0) {
        const float start = GetRenderStateFloat(device, D3DRS_FOGSTART);
        const float end = GetRenderStateFloat(device, D3DRS_FOGEND);
        // Chosen so that x + y * depth is 1 at the start and 0 at the end: 100 and 300 give 1.5
        // and -0.005. Equal distances keep the zero vector, as they would divide by zero.
        if (end != start)
            fog = D3DXVECTOR4(end / (end - start), -1.0f / (end - start), 0, 0);
    }
    fx->SetVector("vFog", &fog);
    fx->SetTexture("DecaleTex", decal);
    for (DWORD stage = 0; stage < 2; ++stage) {
        DWORD transformFlags = 0;
        device->GetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, &transformFlags);
        D3DXMATRIX transform;
        D3DXMatrixIdentity(&transform);
        // Zero flags mean the stage's transform is off, so its stored matrix is ignored and
        // identity is passed.
        if (transformFlags != 0)
            device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &transform);
        fx->SetMatrix(stage == 0 ? "mTex0" : "mTex1", &transform);
    }
    if (kind > kTechniqueDefault2) {
        if (normalMap != nullptr)
            fx->SetTexture("NormalMap", normalMap);
        // Both mirror maps are sampled at the screen position scaled by the aspect.
        if (reflection != nullptr || under != nullptr)
            fx->SetFloat("Aspect", aspectWidth != 0 ? static_cast<float>(aspectHeight) / aspectWidth : 0.0f);
        if (reflection != nullptr) {
            fx->SetTexture("ReflectMap", reflection);
            fx->SetFloat("WaterWave", waterWave);
        }
        // Written even for a null reflection, since the effect keeps the texture of an earlier
        // call.
        fx->SetBool("ReflectEnable", reflection != nullptr);
        if (under != nullptr) {
            fx->SetTexture("UnderMap", under);
            fx->SetFloat("UnderWave", underWave);
        }
        fx->SetFloat("HeightScale", heightScale);
    }
    return fx->CommitChanges();
}

// Closes in reverse order what SetMaterialTechnique opened, pass first, so the two must come in
// pairs.
HRESULT MaterialEffect::EndTechnique()
{
    if (effect == nullptr)
        return E_FAIL;
    effect->m_effect->EndPass();
    return effect->End();
}
