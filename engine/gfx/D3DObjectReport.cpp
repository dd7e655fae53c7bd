// The log report of loaded models and their meshes.
#include <cstdio>
#include <string>

#include "engine/gfx/D3DObject.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"

namespace {

// The bits overlap on purpose of the tests below: 0x40 lies within 0x60, so asking for frames also
// lists the objects they belong to. 0x20 lists objects without frames, and 0x10 lists only the
// meshes.
constexpr DWORD kReportMeshes = 0x10;
constexpr DWORD kReportObjects = 0x60;
constexpr DWORD kReportFrames = 0x40;

const char* TypeText(D3DXMESHDATATYPE type)
{
    switch (type) {
    case D3DXMESHTYPE_MESH: return "Mesh";
    case D3DXMESHTYPE_PMESH: return "PMesh";
    case D3DXMESHTYPE_PATCHMESH: return "Patch";
    default: return "Unknown";
    }
}

// One string serves the whole recursion: each level adds two characters for its children and cuts
// them off again, so the caller gets its prefix back unchanged.
void ReportFrames(const D3DXFRAME* frame, std::string& prefix)
{
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        LogPrintf("%s|-%s", prefix.c_str(), frame->Name != nullptr ? frame->Name : "(no name)");
        const size_t length = prefix.size();
        // The bar carries the line down to a sibling still to come; under the last sibling there
        // are blanks instead.
        prefix += frame->pFrameSibling != nullptr ? "| " : "  ";
        ReportFrames(frame->pFrameFirstChild, prefix);
        prefix.resize(length);
    }
}

} // namespace

void D3D_ReportObjects(DWORD what)
{
    // Held until the function returns, so both lists are walked under one lock.
    ScopedLock lock(g_XFileLock);
    const std::string dashes(91, '-');
    if ((what & kReportMeshes) != 0) {
        LogPrintf("\r\nMesh Count: %d", static_cast<int>(MeshContainers().size()));
        if (!MeshContainers().empty())
            LogPrintf("Ptr        Ref   Type       Faces   Vertices   Material   Option       Name\r\n%s", dashes.c_str());
        for (const XMeshContainer* container : MeshContainers()) {
            // A container may have no mesh; its counts and options are then printed as 0.
            ID3DXMesh* mesh = container->MeshData.pMesh;
            LogPrintf("%08x   %3d   %-5s   %8d   %8d   %8d   0x%08x   %s",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(container)), container->refCount,
                      TypeText(container->MeshData.Type), mesh != nullptr ? static_cast<int>(mesh->GetNumFaces()) : 0,
                      mesh != nullptr ? static_cast<int>(mesh->GetNumVertices()) : 0,
                      static_cast<int>(container->NumMaterials), mesh != nullptr ? mesh->GetOptions() : 0,
                      container->Name != nullptr ? container->Name : "(no name)");
        }
    }
    if ((what & kReportObjects) == 0)
        return;
    LogPrintf("\r\nFrame Count: %d", static_cast<int>(D3DObjects().size()));
    if (!D3DObjects().empty())
        LogPrintf("Ptr        Ref   Name                         AnimCtrl\r\n%s", dashes.c_str());
    for (const D3DObject* object : D3DObjects()) {
        // Stays empty for an object without a controller, which tells it apart from one whose
        // controller has 0 sets.
        char sets[16] = "";
        if (object->controller != nullptr)
            std::snprintf(sets, sizeof(sets), "%8d", static_cast<int>(object->controller->GetNumAnimationSets()));
        LogPrintf("%08x   %3d   %-26s   %s", static_cast<unsigned>(reinterpret_cast<uintptr_t>(object)),
                  object->refCount, object->name != nullptr ? object->name : "(no name)", sets);
        if ((what & kReportFrames) != 0) {
            // The address, the count and the gaps after them take 8 + 3 + 3 + 3 = 17 characters,
            // so the tree starts under the name column.
            std::string prefix(17, ' ');
            ReportFrames(object->root, prefix);
        }
    }
}
