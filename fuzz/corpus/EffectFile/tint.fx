# A square in clip space filled with one colour: Tint, scaled by the
# brightness that every effect of a pool shares.
parameter float4 Tint 1 1 1 1
shared float Brightness 1
texture Picture 0

technique Tinted
pass Fill
vertex
in vec4 d3d_Position;
void main() { gl_Position = d3d_ToGlPosition(d3d_Position); }
fragment
uniform vec4 Tint;
uniform float Brightness;
void main() { d3d_FragColor = vec4(Tint.rgb * Brightness, Tint.a); }
end
