// Where each element of a vertex format lies in a vertex.
#pragma once

#include "platform/d3d9/D3D9Types.h"

struct VertexLayout {
    int normal = -1;  // byte offsets, -1 when absent; the position is at 0
    int diffuse = -1;
    int specular = -1;
    int texCoords = -1;  // the first set
    UINT texBytes = 0;   // all sets together
    UINT stride = 0;
};

VertexLayout LayoutOfFVF(DWORD fvf);
