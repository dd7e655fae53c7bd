# Green where the raw block arrives bit for bit: a light's type word
# 0x7FFFFFFF (a NaN read as a float) and the float 0.5 behind it; red
# otherwise.
parameter raw Block 8
technique Check
pass Fill
vertex
in vec4 d3d_Position;
void main() { gl_Position = d3d_ToGlPosition(d3d_Position); }
fragment
uniform uint Block[2];
void main()
{
    bool exact = Block[0] == 0x7FFFFFFFu && uintBitsToFloat(Block[1]) == 0.5;
    d3d_FragColor = exact ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);
}
end
