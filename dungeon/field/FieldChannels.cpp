/*
 * Translates between a field environment and plain float arrays, so that a timed change can treat
 * a speed, a vector, a colour or a single number alike. The read and write switches mirror each
 * other channel by channel, and the component count tells how many floats of the array carry
 * meaning. Packed colours pass through a byte conversion in both directions, while the light's
 * colours stay floats. No state is kept here; the environment belongs to the caller.
 */
#include "dungeon/field/FieldChannels.h"

#include <algorithm>

#include "dungeon/field/BtField.h"
#include "render/FieldEnv.h"

namespace {

uint32_t ColorByte(float x)
{
    // Adding a half before the cast drops the fraction rounds to the nearest byte: 0.5 gives 127.5
    // + 0.5 = 128.
    const float scaled = x * 255.0f + 0.5f;
    // NaN lands on 0 with the comparisons the right way round.
    if (!(scaled > 0.0f))
        return 0;
    // The cap comes before the cast because 1.0 already scales to 255.5, and a larger input such
    // as 2.0 would otherwise spill into the neighbouring component's bits once shifted.
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

// The packed layout is alpha, red, green, blue from the top byte down, whereas the array runs r,
// g, b, a; hence the top byte goes to the last element.
void Unpack(D3DCOLOR color, float out[4])
{
    out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(color & 0xFF) / 255.0f;
    out[3] = static_cast<float>(color >> 24) / 255.0f;
}

void Copy(const float* source, int count, float* destination) { std::copy_n(source, count, destination); }

void FromVector(const D3DVECTOR& v, float out[4])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void ToVector(const float in[4], D3DVECTOR* v) { *v = {in[0], in[1], in[2]}; }

void FromColor(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void ToColor(const float in[4], D3DCOLORVALUE* c) { *c = {in[0], in[1], in[2], in[3]}; }

} // namespace

// Each component is already limited to one byte, so the shifted parts cannot overlap. Opaque red,
// {1, 0, 0, 1}, becomes 0xFFFF0000.
D3DCOLOR PackFieldColor(const float rgba[4])
{
    return ColorByte(rgba[3]) << 24 | ColorByte(rgba[0]) << 16 | ColorByte(rgba[1]) << 8 | ColorByte(rgba[2]);
}

// Working in place is fine because the packed value is complete before the array is overwritten.
// 0.5 becomes 128 / 255, about 0.502, and rounding that again changes nothing.
void RoundFieldColor(float rgba[4]) { Unpack(PackFieldColor(rgba), rgba); }

int FieldChannelComponents(int32_t channel)
{
    switch (channel) {
    case kChannelWait:
        return 0;
    case kChannelMoveSpeed:
    case kChannelCameraOffset:
    case kChannelCameraAt:
    case kChannelLightPosition:
    case kChannelLightDirection:
        return 3;
    case kChannelLightDiffuse:
    case kChannelLightSpecular:
    case kChannelLightAmbient:
    case kChannelFogColor:
    case kChannelAmbientColor:
        return 4;
    // Single-number channels land here, and so does a number that is no channel, which the read
    // and write functions ignore.
    default:
        return 1;
    }
}

// Writes just the components the channel uses and leaves the rest of the array as it was. The wait
// and unknown channels write nothing, so a caller that reads all four floats must fill them
// beforehand.
void ReadFieldChannel(const SFieldEnv& env, int32_t channel, float out[4])
{
    switch (channel) {
    case kChannelMoveSpeed: return Copy(env.cameraSpeeds, 3, out);
    // One element stands for both rotate speeds, since a write keeps elements 3 and 4 equal.
    case kChannelRotateSpeed: out[0] = env.cameraSpeeds[3]; return;
    case kChannelZoomSpeed: out[0] = env.cameraSpeeds[5]; return;
    case kChannelCameraOffset: return FromVector(env.cameraOffset, out);
    case kChannelCameraAt: return FromVector(env.cameraTarget, out);
    case kChannelCameraAxis: out[0] = env.cameraYaw; return;
    case kChannelCameraAngle: out[0] = env.cameraPitch; return;
    case kChannelCameraDistance: out[0] = env.cameraDistance; return;
    case kChannelFieldOfView: out[0] = env.fieldOfView; return;
    case kChannelNearZ: out[0] = env.nearZ; return;
    case kChannelFarZ: out[0] = env.farZ; return;
    case kChannelLightDiffuse: return FromColor(env.light.Diffuse, out);
    case kChannelLightSpecular: return FromColor(env.light.Specular, out);
    case kChannelLightAmbient: return FromColor(env.light.Ambient, out);
    case kChannelLightPosition: return FromVector(env.light.Position, out);
    case kChannelLightDirection: return FromVector(env.light.Direction, out);
    case kChannelLightRange: out[0] = env.light.Range; return;
    case kChannelFogColor: return Unpack(env.fogColor, out);
    case kChannelFogNear: out[0] = env.fogStart; return;
    case kChannelFogFar: out[0] = env.fogEnd; return;
    case kChannelFogReference: out[0] = env.fogReferenceDistance; return;
    case kChannelAmbientColor: return Unpack(env.ambientColor, out);
    case kChannelLightIntensity: out[0] = env.lightIntensity; return;
    default: return;
    }
}

// A new channel needs a case here, in the read switch and, unless it is a single number, in the
// component count. Otherwise its changes are silently dropped or lose components.
void WriteFieldChannel(SFieldEnv* env, int32_t channel, const float in[4])
{
    switch (channel) {
    case kChannelMoveSpeed: return Copy(in, 3, env->cameraSpeeds);
    case kChannelRotateSpeed: env->cameraSpeeds[3] = env->cameraSpeeds[4] = in[0]; return;
    case kChannelZoomSpeed: env->cameraSpeeds[5] = in[0]; return;
    case kChannelCameraOffset: return ToVector(in, &env->cameraOffset);
    case kChannelCameraAt: return ToVector(in, &env->cameraTarget);
    case kChannelCameraAxis: env->cameraYaw = in[0]; return;
    case kChannelCameraAngle: env->cameraPitch = in[0]; return;
    case kChannelCameraDistance: env->cameraDistance = in[0]; return;
    case kChannelFieldOfView: env->fieldOfView = in[0]; return;
    case kChannelNearZ: env->nearZ = in[0]; return;
    case kChannelFarZ: env->farZ = in[0]; return;
    case kChannelLightDiffuse: return ToColor(in, &env->light.Diffuse);
    case kChannelLightSpecular: return ToColor(in, &env->light.Specular);
    case kChannelLightAmbient: return ToColor(in, &env->light.Ambient);
    case kChannelLightPosition: return ToVector(in, &env->light.Position);
    case kChannelLightDirection: return ToVector(in, &env->light.Direction);
    case kChannelLightRange: env->light.Range = in[0]; return;
    // The fog and ambient colours are stored as bytes, so reading one back gives the rounded
    // value, not the floats passed in; steps smaller than a byte would be lost if added up through
    // the environment.
    case kChannelFogColor: env->fogColor = PackFieldColor(in); return;
    case kChannelFogNear: env->fogStart = in[0]; return;
    case kChannelFogFar: env->fogEnd = in[0]; return;
    case kChannelFogReference: env->fogReferenceDistance = in[0]; return;
    case kChannelAmbientColor: env->ambientColor = PackFieldColor(in); return;
    case kChannelLightIntensity: env->lightIntensity = in[0]; return;
    default: return;
    }
}
