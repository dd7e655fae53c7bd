// X files, text or binary: parsed, built into frames, meshes, skins and
// animation sets, then released.
#include <cstddef>
#include <cstdint>

#include "engine/gfx/XFileHierarchy.h"
#include "platform/d3dx9/D3DX9Anim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AllocateHierarchy allocator(nullptr);
    allocator.LoadMaterialNames(data, static_cast<DWORD>(size));
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    if (SUCCEEDED(D3DXLoadMeshHierarchyFromXInMemory(data, static_cast<DWORD>(size), D3DXMESH_MANAGED, nullptr,
                                                     &allocator, nullptr, &root, &controller))) {
        if (controller != nullptr) {
            controller->AdvanceTime(0.5, nullptr);
            controller->Release();
        }
        D3DXFrameDestroy(root, &allocator);
    }
    return 0;
}
