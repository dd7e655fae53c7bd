// The materials of a loaded object carried over to a copy of it, for a model
// that leaves the object it shared.
#pragma once

#include <memory>

#include "render/Model.h"

// The entries of `data`, whose frames hang below `sourceRoot`, for the copy
// of that hierarchy below `copyRoot`: each container and frame taken to its
// copy, the textures the entries hold referenced once more.
std::unique_ptr<ModelObjectData> CopyObjectData(const ModelObjectData& data, const D3DXFRAME* sourceRoot,
                                                D3DXFRAME* copyRoot);
