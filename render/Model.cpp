/*
 * Loads a mesh object and lets several models share it while each keeps its own placement. Load
 * finds or loads the object and, when it has no material entries yet, builds them and attaches
 * them to it; Update advances time and runs the material updates, and ForEachMaterial walks
 * frames, containers and entries for a caller. A placed model leaves the shared frames alone until
 * Pose writes its world into them, with posedFor naming the model they currently fit. When a
 * material with an update is about to change, TakeOwnObject swaps the shared object for a private
 * copy.
 */
#include "render/Model.h"

#include <algorithm>
#include <cfloat>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/ResultLog.h"
#include "render/MeshSubsets.h"
#include "render/ModelDataCopy.h"
#include "render/ModelLayers.h"

namespace {

constexpr DWORD kMeshOptions = D3DXMESH_MANAGED;

// A frame's own containers in chain order, then its next sibling, then its
// first child.
template <class Visit>
void ForEachContainer(D3DXFRAME* frame, const Visit& visit)
{
    if (frame == nullptr)
        return;
    for (D3DXMESHCONTAINER* container = frame->pMeshContainer; container != nullptr;
         container = container->pNextMeshContainer)
        visit(static_cast<XFrame*>(frame), static_cast<XMeshContainer*>(container));
    ForEachContainer(frame->pFrameSibling, visit);
    ForEachContainer(frame->pFrameFirstChild, visit);
}

} // namespace

// Gives up one reference per flip-book frame and one for the normal map, the same ones Copy adds
// for its duplicate.
SModelMaterial::~SModelMaterial()
{
    for (size_t i = 0; extend != nullptr && i < extend->animationFrames.size(); ++i) {
        if (extend->animationFrames[i] != nullptr)
            extend->animationFrames[i]->Release();
    }
    if (extend != nullptr && extend->normalMap != nullptr)
        extend->normalMap->Release();
}

SModelMaterial SModelMaterial::Copy() const
{
    SModelMaterial entry;
    entry.materialIndex = materialIndex;
    entry.blend = blend;
    entry.layer = layer;
    entry.flags = flags;
    entry.indices = indices;
    entry.centre = centre;
    entry.update = update;
    entry.starts = starts;
    entry.draw = draw;
    if (extend != nullptr) {
        // This copies only the texture pointers, so each one gains a reference below; otherwise
        // the two destructors would release the same reference twice.
        entry.extend = std::make_unique<SFieldMaterialExtend>(*extend);
        for (D3DTexture* frame : entry.extend->animationFrames) {
            if (frame != nullptr)
                ++frame->m_references;
        }
        if (entry.extend->normalMap != nullptr)
            ++entry.extend->normalMap->m_references;
    }
    return entry;
}

ModelExtension::ModelExtension() : minimum(FLT_MAX, FLT_MAX, FLT_MAX), maximum(-FLT_MAX, -FLT_MAX, -FLT_MAX)
{
    std::fill(std::begin(highestLayer), std::end(highestLayer), -1);
}

CModel::CModel()
{
    D3DXMatrixIdentity(&m_rootTransform);
    D3DXMatrixIdentity(&m_baseTransform);
    ListModel(this);
}

CModel::~CModel()
{
    // The object may outlive this model through other references, so it must not go on naming a
    // model that is gone. This has to come before ReleaseMaterials, which drops the pointer to the
    // data.
    if (ModelObjectData* data = Data(); data != nullptr && data->posedFor == this)
        data->posedFor = nullptr;
    ReleaseMaterials();
    UnlistModel(this);
    ModelLayersChanged();
}

int CModel::Release()
{
    const int remaining = --m_refCount;
    if (remaining == 0)
        delete this;
    return remaining;
}

ModelObjectData* CModel::Data() const
{
    return m_object != nullptr ? static_cast<ModelObjectData*>(m_object->attachment.get()) : nullptr;
}

// The entries belong to the object and go with its last reference.
void CModel::ReleaseMaterials()
{
    if (m_object != nullptr)
        m_object->Release();
    m_object = nullptr;
}

// Looks for an already loaded object by the file part of the path, else loads it. The old object
// is released first, so a failed load does not bring it back.
HRESULT CModel::Load(const char* path, ModelMaterialCallback callback, void* context, const D3DXMATRIX* parent,
                     bool copy)
{
    ReleaseMaterials();
    m_placed = false;
    if (path == nullptr)
        return E_FAIL;
    if (D3DObject* loaded = D3D_FindObject(D3D_FilePart(path)); loaded != nullptr) {
        // An animated object is duplicated, because sharing it would tie its models to one
        // animation time; a still one only gains a reference.
        if (loaded->controller != nullptr) {
            m_object = loaded->Duplicate(0);
            if (m_object == nullptr)
                return E_FAIL;
            m_object->userBlock = nullptr;
            m_object->userValue = 0;
        } else {
            ++loaded->refCount;
            m_object = loaded;
        }
    } else {
        const HRESULT result = D3D_LoadObject(path, &m_object, kMeshOptions);
        if (FAILED(result))
            return result;
        if (m_object == nullptr)
            return E_FAIL;
    }
    // With row vectors the root frame's own matrix applies first, then the parent's.
    m_baseTransform = m_object->root != nullptr ? m_object->root->TransformationMatrix : m_rootTransform;
    if (parent != nullptr)
        m_baseTransform *= *parent;
    m_object->AdvanceTime(0);
    D3DXMatrixIdentity(&m_object->world);
    m_object->UpdateFrames();
    // Entries are built once per object: a model that shares it takes the existing ones, and its
    // callback is not run.
    if (m_object->attachment == nullptr) {
        auto data = std::make_unique<ModelObjectData>();
        BuildMaterials(*data, callback, context);
        ModelExtension& extension = data->extension;
        extension.centre = (extension.minimum + extension.maximum) * 0.5f;
        const D3DXVECTOR3 span = extension.maximum - extension.minimum;
        extension.radius = D3DXVec3Length(&span) * 0.5f;
        for (const auto& materials : data->containers)
            for (const SModelMaterial& entry : materials->entries)
                data->perModelState |= entry.update != nullptr;
        m_object->attachment = std::move(data);
        RaiseModelLayers(*Data());
    }
    // A copy is the model's own; so is a first load, unless a later model
    // of its own placement may share it.
    Data()->posedFor = nullptr;
    // A placement of its own needs an object without an animation controller, even when copy is
    // true. Only such a model can later need TakeOwnObject.
    m_placed = copy && m_object->controller == nullptr;
    m_ownsWhenChanged = m_placed && Data()->perModelState;
    return S_OK;
}

D3DXMATRIX CModel::World() const { return m_placed ? m_baseTransform * m_rootTransform : m_object->world; }

// Brings the frame matrices in line with this model before they are read. If A and B are placed on
// one object and A was posed last, B's Pose updates the frames with B's world and sets posedFor to
// B; a second call by B does nothing. An unplaced model updates them again only when a placed one
// has used them.
void CModel::Pose()
{
    ModelObjectData* data = Data();
    if (m_placed && data->posedFor != this) {
        // The object's own world stays that of the models sharing its
        // placement.
        const D3DXMATRIX shared = m_object->world;
        m_object->world = World();
        m_object->UpdateFrames();
        m_object->world = shared;
        data->posedFor = this;
    } else if (!m_placed && data->posedFor != nullptr) {
        m_object->UpdateFrames();
        data->posedFor = nullptr;
    }
}

void CModel::BuildMaterials(ModelObjectData& data, ModelMaterialCallback callback, void* context)
{
    ForEachContainer(m_object->root, [&](XFrame* frame, XMeshContainer* container) {
        ID3DXMesh* mesh = container->MeshData.pMesh;
        if (mesh == nullptr)
            return;
        auto materials = std::make_unique<ModelContainerMaterials>();
        materials->frame = frame;
        materials->container = container;
        if (++materials->useCount != 1)
            return;
        const DWORD count = container->NumMaterials;
        if (container->attributeTable == nullptr && SUCCEEDED(mesh->GetAttributeTable(nullptr, &container->attributeCount))) {
            container->attributeTable = new D3DXATTRIBUTERANGE[container->attributeCount];
            mesh->GetAttributeTable(container->attributeTable, &container->attributeCount);
        }
        // The trailing parentheses zero the array, so a second texture not yet set reads as null.
        if (container->secondTextures == nullptr)
            container->secondTextures = new D3DTexture*[count]();
        materials->entries.resize(count);
        if (g_D3DApplication != nullptr && g_D3DApplication->m_device != nullptr)
            D3D_PrepareContainer(frame, container);
        D3DXVECTOR3 low, high;
        if (SUCCEEDED(ComputeMeshBounds(mesh, &low, &high, nullptr))) {
            D3DXVec3Minimize(&data.extension.minimum, &data.extension.minimum, &low);
            D3DXVec3Maximize(&data.extension.maximum, &data.extension.maximum, &high);
        }
        for (DWORD i = 0; i < count; ++i) {
            SModelMaterial& entry = materials->entries[i];
            entry.materialIndex = static_cast<int32_t>(i);
            GetSubsetVertexIndices(container->MeshData.pMesh, i, &entry.indices);
            // An unused material keeps its entry, so that entries stay indexed by material number,
            // but it gets no callback.
            if (entry.indices.empty())
                continue;
            ComputeIndexedCentre(container->MeshData.pMesh, entry.indices, &entry.centre);
            if (callback != nullptr)
                callback(container, entry, context);
        }
        data.containers.push_back(std::move(materials));
    });
}

void CModel::SetTransform(const D3DXMATRIX& matrix)
{
    m_rootTransform = matrix;
    if (m_object == nullptr)
        return;
    if (m_placed) {
        // Forgetting the pose makes the next Pose rebuild the frames with the new matrix; the
        // shared object's world is left alone.
        if (Data()->posedFor == this)
            Data()->posedFor = nullptr;
        return;
    }
    m_object->world = m_baseTransform * m_rootTransform;
    m_object->flags |= D3DObject::kTransformChanged;
}

void CModel::Update(double dt, uint32_t flagFilter, void* context)
{
    m_time += dt * m_speed;
    // A placed model's object has no animation, and its materials run only
    // on an object of its own, which one about to change gives it: it is
    // posed when drawn.
    if (m_object == nullptr)
        return;
    // TakeOwnObject comes last because it changes the model, and only once a material is known to
    // start. When it succeeds, the model is no longer placed and carries on below with its own
    // object.
    if (m_placed && !(m_ownsWhenChanged && flagFilter != 0 && MaterialStarts(flagFilter) && TakeOwnObject()))
        return;
    m_object->AdvanceTime(dt);
    m_object->world = m_baseTransform * m_rootTransform;
    m_object->UpdateFrames();
    // The frames were just updated with the object's own world, so no placed model's pose is left
    // in them.
    if (ModelObjectData* data = Data(); data != nullptr)
        data->posedFor = nullptr;
    if (flagFilter != 0)
        RunMaterialUpdates(dt * m_speed, flagFilter, context);
}

void CModel::RunMaterialUpdates(double dt, uint32_t flagFilter, void* context)
{
    ModelObjectData* data = Data();
    for (size_t c = 0; data != nullptr && c < data->containers.size(); ++c) {
        ModelContainerMaterials& materials = *data->containers[c];
        bool prepared = false;
        for (SModelMaterial& entry : materials.entries) {
            if ((entry.flags & flagFilter) == 0 || entry.indices.empty() || entry.update == nullptr)
                continue;
            if (!prepared && g_D3DApplication != nullptr && g_D3DApplication->m_device != nullptr)
                D3D_PrepareContainer(materials.frame, materials.container);
            prepared = true;
            entry.update(*this, materials.container, entry, dt, context);
        }
    }
}

// Answers whether a matching entry is about to change, without running an update, so that a still
// model can go on sharing. An entry with an update but no starts function counts as about to
// change.
bool CModel::MaterialStarts(uint32_t flagFilter)
{
    ModelObjectData* data = Data();
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return false;
    Pose();
    for (const auto& materials : data->containers) {
        bool prepared = false;
        for (const SModelMaterial& entry : materials->entries) {
            if ((entry.flags & flagFilter) == 0 || entry.indices.empty() || entry.update == nullptr)
                continue;
            if (entry.starts == nullptr)
                return true;
            if (!prepared)
                D3D_PrepareContainer(materials->frame, materials->container);
            prepared = true;
            if (entry.starts(materials->container, entry))
                return true;
        }
    }
    return false;
}

bool CModel::TakeOwnObject()
{
    D3DObject* own = m_object->Duplicate(0);
    if (own == nullptr)
        return false;
    own->userBlock = nullptr;
    own->userValue = 0;
    ModelObjectData* shared = Data();
    // Copied before m_object is released, since the shared data and the old frame tree are both
    // read here.
    own->attachment = CopyObjectData(*shared, m_object->root, own->root);
    if (shared->posedFor == this)
        shared->posedFor = nullptr;
    m_object->Release();
    m_object = own;
    m_placed = false;
    m_ownsWhenChanged = false;
    m_object->AdvanceTime(0);
    m_object->world = m_baseTransform * m_rootTransform;
    m_object->UpdateFrames();
    return true;
}

// Calls visit for a frame with no container, for a container with no entry, then for each of its
// entries. A positive answer goes on into what lies below; a negative one on a frame skips its
// containers, and on a container its entries, while sibling and child frames still follow; 0 ends
// the walk. With no object the result is 1.
int CModel::ForEachMaterial(ModelMaterialVisit visit, void* context)
{
    ModelObjectData* data = Data();
    if (m_object == nullptr || data == nullptr)
        return 1;
    Pose();
    int last = 1;  // the walk's answer: the last visit's, made positive
    bool stopped = false;
    const auto entriesOf = [data](XMeshContainer* container) -> std::vector<SModelMaterial>* {
        for (auto& materials : data->containers) {
            if (materials->container == container)
                return &materials->entries;
        }
        return nullptr;
    };
    // A frame, then its next sibling, then its first child.
    const auto walk = [&](auto&& self, D3DXFRAME* node) -> void {
        if (node == nullptr || stopped)
            return;
        auto* frame = static_cast<XFrame*>(node);
        const auto step = [&](XMeshContainer* container, SModelMaterial* entry) {
            last = visit(frame, container, entry, context);
            stopped = last == 0;
            return last;
        };
        if (step(nullptr, nullptr) > 0) {
            for (D3DXMESHCONTAINER* base = frame->pMeshContainer; !stopped && base != nullptr;
                 base = base->pNextMeshContainer) {
                auto* container = static_cast<XMeshContainer*>(base);
                // A container that BuildMaterials left out, such as one without a mesh, is visited
                // itself but has no entries.
                std::vector<SModelMaterial>* entries = step(container, nullptr) > 0 ? entriesOf(container) : nullptr;
                for (size_t i = 0; entries != nullptr && !stopped && i < entries->size(); ++i)
                    step(container, &(*entries)[i]);
            }
        }
        self(self, frame->pFrameSibling);
        self(self, frame->pFrameFirstChild);
    };
    walk(walk, m_object->root);
    // A final answer of -2 is returned as 2, so 0 means only that the walk was stopped.
    return last < 0 ? -last : last;
}
