/*
 * Rebuilds a loaded object's material data against a second copy of its frame hierarchy. Both
 * trees are first walked together to pair frames and containers by position, then each container's
 * entries are re-pointed through those pairs and copied in their original order. The bounds and
 * layer table carry over as they are, while posedFor is left null in the result.
 */
#include "render/ModelDataCopy.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/gfx/XFileHierarchy.h"

namespace {

struct Pairing {
    std::vector<std::pair<const D3DXFRAME*, D3DXFRAME*>> frames;
    std::vector<std::pair<const D3DXMESHCONTAINER*, D3DXMESHCONTAINER*>> containers;
};

// Walks both hierarchies in step; the copy has the source's shape.
void Pair(const D3DXFRAME* source, D3DXFRAME* copy, Pairing& pairing)
{
    // Siblings are looped over and only children recurse, so stack use follows the depth of the
    // tree, not its width.
    for (; source != nullptr && copy != nullptr; source = source->pFrameSibling, copy = copy->pFrameSibling) {
        pairing.frames.emplace_back(source, copy);
        const D3DXMESHCONTAINER* from = source->pMeshContainer;
        D3DXMESHCONTAINER* to = copy->pMeshContainer;
        for (; from != nullptr && to != nullptr; from = from->pNextMeshContainer, to = to->pNextMeshContainer)
            pairing.containers.emplace_back(from, to);
        Pair(source->pFrameFirstChild, copy->pFrameFirstChild, pairing);
    }
}

// type_identity_t keeps the second argument out of deduction: T comes from the pairs alone, and an
// XMeshContainer pointer converts to its base.
template <class T>
T* CopyOf(const std::vector<std::pair<const T*, T*>>& pairs, std::type_identity_t<const T*> source)
{
    const auto found =
        std::find_if(pairs.begin(), pairs.end(), [source](const auto& pair) { return pair.first == source; });
    return found != pairs.end() ? found->second : nullptr;
}

// The container's subset table, which the object's first model worked out.
void CopyAttributeTable(const XMeshContainer& source, XMeshContainer& copy)
{
    if (copy.attributeTable != nullptr || source.attributeTable == nullptr)
        return;
    // The copy gets an array of its own, so neither container points into the other's table.
    copy.attributeCount = source.attributeCount;
    copy.attributeTable = new D3DXATTRIBUTERANGE[source.attributeCount];
    std::copy(source.attributeTable, source.attributeTable + source.attributeCount, copy.attributeTable);
}

} // namespace

std::unique_ptr<ModelObjectData> CopyObjectData(const ModelObjectData& data, const D3DXFRAME* sourceRoot,
                                                D3DXFRAME* copyRoot)
{
    Pairing pairing;
    Pair(sourceRoot, copyRoot, pairing);
    auto copy = std::make_unique<ModelObjectData>();
    copy->extension = data.extension;
    copy->perModelState = data.perModelState;
    for (const auto& materials : data.containers) {
        auto* container = static_cast<XMeshContainer*>(CopyOf(pairing.containers, materials->container));
        auto* frame = static_cast<XFrame*>(CopyOf(pairing.frames, materials->frame));
        // A container whose frame or mesh has no counterpart is left out along with its entries.
        if (container == nullptr || frame == nullptr)
            continue;
        CopyAttributeTable(*materials->container, *container);
        auto entries = std::make_unique<ModelContainerMaterials>();
        entries->frame = frame;
        entries->container = container;
        entries->useCount = materials->useCount;
        entries->entries.reserve(materials->entries.size());
        // Entries can be moved but not copied implicitly, since they own their extension; Copy()
        // makes the duplicate.
        for (const SModelMaterial& entry : materials->entries)
            entries->entries.push_back(entry.Copy());
        copy->containers.push_back(std::move(entries));
    }
    return copy;
}
