// The program's own data objects inside its X files: material names of a
// mesh, the model's base transform, and the events of its animation sets.
#pragma once

#include "platform/d3dx9/D3DX9Mesh.h"

class D3DObject;

class D3DObjLoadUserData final : public ID3DXLoadUserData {
public:
    explicit D3DObjLoadUserData(D3DObject* owner) : m_owner(owner) {}

    HRESULT LoadTopLevelData(ID3DXFileData* data) override;
    HRESULT LoadFrameChildData(D3DXFRAME*, ID3DXFileData*) override { return S_OK; }
    HRESULT LoadMeshChildData(D3DXMESHCONTAINER* container, ID3DXFileData* data) override;

private:
    D3DObject* m_owner;
};
