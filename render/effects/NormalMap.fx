# The field materials' effect: eight techniques of one pass, one per
# material kind. Lights come as eight D3DLIGHT9 records in object space
# (LightObj, 26 words each) and the material as one D3DMATERIAL9 (17 words),
# both read word for word. Fog is linear, f = vFog.x + vFog.y * depth, in the
# device's fog colour; vFog all zero means no fog.
parameter float4x4 mWV
parameter float4x4 mP
parameter float4x4 mTex0
parameter float4x4 mTex1
parameter float4 vEyePos
parameter float4 AmbientColor
parameter raw LightObj 832
parameter raw Material 68
parameter float4 LightSpecular
parameter float Power
parameter float4 vFog
parameter float Aspect
parameter float WaterWave
parameter float UnderWave
parameter float HeightScale
parameter bool ReflectEnable
texture DecaleTex 0
texture NormalMap 1
texture ReflectMap 2
texture UnderMap 3

library
vertex
uniform mat4 mWV;
uniform mat4 mP;
uniform mat4 mTex0;
uniform mat4 mTex1;
in vec4 d3d_Position;
in vec3 d3d_Normal;
in vec4 d3d_Color0;
in vec2 d3d_TexCoord0;
in vec2 d3d_TexCoord1;
in vec3 d3d_Tangent;
in vec3 d3d_Binormal;
out vec3 vPosition;
out vec3 vNormal;
out vec3 vTangent;
out vec3 vBinormal;
out vec4 vColor;
out vec2 vUv0;
out vec2 vUv1;
out float vDepth;
out vec4 vClip;
void main()
{
    vec4 view = mWV * vec4(d3d_Position.xyz, 1.0);
    vClip = mP * view;
    gl_Position = d3d_ToGlPosition(vClip);
    vPosition = d3d_Position.xyz;
    vNormal = d3d_Normal;
    vTangent = d3d_Tangent;
    vBinormal = d3d_Binormal;
    vColor = d3d_Color0;
    vUv0 = (mTex0 * vec4(d3d_TexCoord0, 1.0, 0.0)).xy;
    vUv1 = (mTex1 * vec4(d3d_TexCoord1, 1.0, 0.0)).xy;
    vDepth = view.z;
}
fragment
uniform uint LightObj[208];
uniform uint Material[17];
uniform vec4 vEyePos;
uniform vec4 AmbientColor;
uniform vec4 LightSpecular;
uniform float Power;
uniform vec4 vFog;
uniform float Aspect;
uniform float WaterWave;
uniform float UnderWave;
uniform float HeightScale;
uniform bool ReflectEnable;
uniform sampler2D DecaleTex;
uniform sampler2D NormalMap;
uniform sampler2D ReflectMap;
uniform sampler2D UnderMap;
uniform vec4 ff_FogColor;
in vec3 vPosition;
in vec3 vNormal;
in vec3 vTangent;
in vec3 vBinormal;
in vec4 vColor;
in vec2 vUv0;
in vec2 vUv1;
in float vDepth;
in vec4 vClip;

float Word(int i) { return uintBitsToFloat(LightObj[i]); }
vec3 Vector3(int i) { return vec3(Word(i), Word(i + 1), Word(i + 2)); }
vec4 MaterialColour(int i)
{
    return vec4(uintBitsToFloat(Material[i]), uintBitsToFloat(Material[i + 1]), uintBitsToFloat(Material[i + 2]),
                uintBitsToFloat(Material[i + 3]));
}

// Direct3D's lighting: attenuation 1 / (a0 + a1 d + a2 d^2), the spot cone
// with its falloff, the range of spot lights, Blinn specular. A directional
// light with phi 1 comes from a device with lighting off: unshaded.
void Lights(vec3 n, vec3 eye, out vec3 diffuse, out vec3 ambient, out vec3 specular)
{
    diffuse = vec3(0.0);
    ambient = vec3(0.0);
    specular = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        int b = i * 26;
        uint type = LightObj[b];
        if (type < 1u || type > 3u)
            continue;
        vec3 toLight;
        float strength = 1.0;
        if (type == 3u) {
            if (Word(b + 25) > 0.5) {
                diffuse += Vector3(b + 1);
                continue;
            }
            toLight = -normalize(Vector3(b + 16));
        } else {
            vec3 offset = Vector3(b + 13) - vPosition;
            float d = length(offset);
            toLight = offset / max(d, 1e-6);
            if (type == 2u && d > Word(b + 19))
                continue;
            strength = 1.0 / max(Word(b + 21) + Word(b + 22) * d + Word(b + 23) * d * d, 1e-6);
            if (type == 2u) {
                float rho = dot(normalize(-Vector3(b + 16)), toLight);
                float inner = cos(Word(b + 24) * 0.5), outer = cos(Word(b + 25) * 0.5);
                strength *= rho > inner ? 1.0 : rho <= outer ? 0.0
                                               : pow((rho - outer) / max(inner - outer, 1e-6), Word(b + 20));
            }
        }
        float facing = max(dot(n, toLight), 0.0);
        ambient += strength * Vector3(b + 9);
        diffuse += strength * facing * Vector3(b + 1);
        if (facing > 0.0 && Power > 0.0)
            specular += strength * Vector3(b + 5) * pow(max(dot(n, normalize(toLight + eye)), 0.0), Power);
    }
}

vec4 Lit(vec3 n, vec2 uv)
{
    vec3 eye = normalize(vEyePos.xyz - vPosition);
    vec3 diffuse, ambient, specular;
    Lights(n, eye, diffuse, ambient, specular);
    vec4 materialDiffuse = MaterialColour(0);
    vec3 colour = MaterialColour(12).rgb + (AmbientColor.rgb + ambient) * MaterialColour(4).rgb +
                  diffuse * materialDiffuse.rgb;
    vec4 lit = vec4(clamp(colour, 0.0, 1.0), materialDiffuse.a) * vColor * texture(DecaleTex, uv);
    return vec4(lit.rgb + specular * LightSpecular.rgb, lit.a);
}

vec3 TangentNormal(vec2 uv)
{
    vec3 bumps = texture(NormalMap, uv).xyz * 2.0 - 1.0;
    return normalize(normalize(vTangent) * bumps.x + normalize(vBinormal) * bumps.y + normalize(vNormal) * bumps.z);
}

// Where the pixel lies in a mirror target drawn with the same projection:
// texture rows run downwards from clip-space y = +1, as the target's were drawn.
vec2 Screen()
{
    vec2 ndc = vClip.xy / vClip.w;
    return vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5 * Aspect);
}

float Fresnel(vec3 n)
{
    vec3 eye = normalize(vEyePos.xyz - vPosition);
    return pow(1.0 - max(dot(eye, n), 0.0), 5.0) * 0.95 + 0.05;
}

vec4 Fogged(vec4 colour)
{
    if (vFog.x == 0.0 && vFog.y == 0.0)
        return colour;
    float f = clamp(vFog.x + vFog.y * vDepth, 0.0, 1.0);
    return vec4(mix(ff_FogColor.rgb, colour.rgb, f), colour.a);
}

vec4 Shade(int kind)
{
    vec3 n = normalize(vNormal);
    if (kind == 0)
        return Lit(n, vUv0);
    if (kind == 1)
        return Lit(n, vUv0) * texture(DecaleTex, vUv1);
    vec2 uv = vUv0;
    if (kind == 3) {
        vec3 eye = normalize(vEyePos.xyz - vPosition);
        vec2 towards = vec2(dot(eye, normalize(vTangent)), dot(eye, normalize(vBinormal)));
        uv += towards * texture(NormalMap, vUv0).a * HeightScale;
    }
    vec3 bumped = TangentNormal(uv);
    vec4 base = Lit(bumped, uv);
    if (kind <= 3)
        return base;
    vec2 wave = texture(NormalMap, uv).xy * 2.0 - 1.0;
    vec4 reflection = ReflectEnable ? texture(ReflectMap, Screen() + wave * (kind == 4 ? 0.0 : WaterWave)) : base;
    vec4 under = texture(UnderMap, Screen() + wave * UnderWave);
    float fresnel = Fresnel(bumped);
    if (kind == 4)
        return ReflectEnable ? vec4(mix(base.rgb, reflection.rgb, 0.5), base.a) : base;
    if (kind == 5)
        return vec4(mix(base.rgb, reflection.rgb, fresnel), base.a);
    if (kind == 6)
        return vec4(mix(under.rgb, base.rgb, fresnel), base.a);
    return vec4(mix(under.rgb, reflection.rgb, fresnel), base.a);
}
end

technique DefaultMap
pass P0
vertex
fragment
void main() { d3d_FragColor = Fogged(Shade(0)); }
end

technique DefaultMap2
pass P0
vertex
fragment
void main() { d3d_FragColor = Fogged(Shade(1)); }
end

technique NormalMap
pass P0
vertex
fragment
void main() { d3d_FragColor = Fogged(Shade(2)); }
end

technique ParallaxMap
pass P0
vertex
fragment
void main() { d3d_FragColor = Fogged(Shade(3)); }
end

technique ReflectMap
pass P0
vertex
fragment
void main() { d3d_FragColor = Fogged(Shade(4)); }
end

technique WaterMap
pass P0
vertex
fragment
void main() { d3d_FragColor = Fogged(Shade(5)); }
end

technique UnderMap
pass P0
vertex
fragment
void main() { d3d_FragColor = Fogged(Shade(6)); }
end

technique WaterUnderMap
pass P0
vertex
fragment
void main() { d3d_FragColor = Fogged(Shade(7)); }
end
