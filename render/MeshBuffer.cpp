/*
 * Draws indexed primitives from a vertex and an index buffer, binding both and the vertex format
 * afresh for each draw; nothing is bound when the device or either buffer is missing.
 */
#include "render/MeshBuffer.h"

bool CMeshBuffer::Draw(UINT primitiveCount, UINT startIndex)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr || m_vertices.m_interface == nullptr || m_indices.m_interface == nullptr)
        return false;
    device->SetIndices(m_indices.m_interface);
    device->SetStreamSource(0, m_vertices.m_interface, 0, m_vertices.m_elementSize);
    device->SetFVF(m_vertices.m_format);
    return SUCCEEDED(device->DrawIndexedPrimitive(m_primitiveType, 0, 0, m_vertices.m_count, startIndex,
                                                  primitiveCount));
}
