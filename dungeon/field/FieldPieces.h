// Pieces of a floor's scenery: field maps loaded at a placement and kept in
// g_FieldSceneryList, their textures shrunk as the field setting asks.
#pragma once

#include <string>

#include "platform/d3dx9/D3DX9Math.h"

class CFieldMap;

// Loads the mesh with its own side file into g_FieldEnv's field, starts its
// first animation and lists it; null (nothing kept) when it cannot be loaded.
CFieldMap* LoadFieldPiece(const char* meshPath, const D3DXMATRIX* placement);

// "mesh\map\NAME.x" as a data path; empty without a path table.
std::string FieldMeshPath(const char* name);
// Whether that file exists.
bool FieldMeshExists(const char* name);
