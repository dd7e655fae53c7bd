# The field's shadow map. Pass 0 draws casters from the light and writes
# their light-space depth (after the divide) into the red channel of the
# floating-point map. Pass 1 draws receivers again over the finished scene,
# where the blend multiplies the scene by the output: 1 where the light
# reaches, LightAmbient in shadow, mixed over a 3 x 3 block of map texels.
# Both passes drop texels whose alpha the scene's alpha test (reference 96)
# would drop.
parameter float4x4 mLVP
parameter float4x4 mWVP
parameter float4x4 mWV
parameter float4x4 mP
parameter float4x4 mTex0
parameter float TexSize 1
parameter float Bias 0.01
parameter float LightAmbient 0.3
texture SceneTex 0
texture ShadowTex 1

library
vertex
uniform mat4 mTex0;
in vec4 d3d_Position;
in vec2 d3d_TexCoord0;
out vec2 vUv;
vec4 Position() { return vec4(d3d_Position.xyz, 1.0); }
vec2 SceneUv() { return (mTex0 * vec4(d3d_TexCoord0, 1.0, 0.0)).xy; }
fragment
uniform sampler2D SceneTex;
in vec2 vUv;
const float kAlphaReference = 96.0 / 255.0;
bool Transparent() { return texture(SceneTex, vUv).a < kAlphaReference; }
end

technique RenderShadowScene
pass Caster
vertex
uniform mat4 mWVP;
out vec4 vClip;
void main()
{
    vClip = mWVP * Position();
    gl_Position = d3d_ToGlPosition(vClip);
    vUv = SceneUv();
}
fragment
in vec4 vClip;
void main()
{
    if (Transparent())
        discard;
    float depth = vClip.z / vClip.w;
    d3d_FragColor = vec4(depth, depth, depth, 1.0);
}
end
pass Receiver
vertex
uniform mat4 mWV;
uniform mat4 mP;
uniform mat4 mLVP;
out vec4 vLight;
void main()
{
    vec4 clip = mP * (mWV * Position());
    // A hair towards the viewer, so that the receiver meets the depth of its
    // own drawing in the scene although its transforms are multiplied in
    // another order.
    clip.z -= 0.00002 * clip.w;
    gl_Position = d3d_ToGlPosition(clip);
    vLight = mLVP * Position();
    vUv = SceneUv();
}
fragment
uniform sampler2D ShadowTex;
uniform float TexSize;
uniform float Bias;
uniform float LightAmbient;
in vec4 vLight;

// 1 where the light reaches the point through the map texel at uv; outside
// the map nothing casts.
float Lit(vec2 uv, float depth)
{
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        return 1.0;
    return depth <= texture(ShadowTex, uv).r + Bias ? 1.0 : 0.0;
}

void main()
{
    if (Transparent())
        discard;
    vec3 light = vLight.xyz / vLight.w;
    vec2 uv = vec2(light.x * 0.5 + 0.5, 0.5 - light.y * 0.5);
    float texel = 1.0 / max(TexSize, 1.0);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x)
            lit += Lit(uv + vec2(x, y) * texel, light.z);
    }
    float shade = mix(LightAmbient, 1.0, lit / 9.0);
    d3d_FragColor = vec4(shade, shade, shade, 1.0);
}
end
