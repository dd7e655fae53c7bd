// The data objects of a parsed X file behind the D3DX file interfaces.
#pragma once

#include <memory>

#include "platform/d3dx9/D3DX9Mesh.h"
#include "platform/d3dx9/XFileSyntax.h"

// One object (a reference child stands for the object it names); the file
// stays alive while the object is held.
ID3DXFileData* WrapFileData(std::shared_ptr<const xfile::File> file, const xfile::Object& object);
