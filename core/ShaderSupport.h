// Whether the shader passes may run: the "ShaderEnable" setting is on and the
// device offers shader model 2.0 or later.
#pragma once

bool IsVertexShader20();
bool IsPixelShader20();
