// An X file's Mesh object made into a D3DX mesh with its materials and skin.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx9/D3DX9Mesh.h"
#include "platform/d3dx9/XFileSyntax.h"

struct LoadedMesh {
    ID3DXMesh* mesh = nullptr;
    ID3DXSkinInfo* skin = nullptr;
    std::vector<D3DXMATERIAL> materials;
    std::vector<std::string> textureNames;  // what the materials' file name pointers point at
    std::vector<DWORD> adjacency;

    LoadedMesh() = default;
    LoadedMesh(const LoadedMesh&) = delete;
    LoadedMesh& operator=(const LoadedMesh&) = delete;
    ~LoadedMesh();
};

// False with the reason in `error` when any count or index of the mesh or
// its children does not match (faces past the vertices, normals past their
// list, material indices past the materials, skin weights naming missing
// vertices).
bool BuildMesh(const xfile::Object& object, DWORD options, IDirect3DDevice9* device, LoadedMesh& out,
               std::string& error);
