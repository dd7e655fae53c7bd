// A placed instance of an X-file model in the field scene: root and base
// transforms, its own clock and speed, the bounds and per-material draw
// entries of the loaded object (shared by every model of that object), a
// visibility test against the view, and drawing filtered by blend code,
// layer and material flags, in mesh order or sorted by depth. Every model is
// listed in g_ModelList, which the field renderer walks pass by pass.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/D3DObject.h"
#include "render/MaterialExtend.h"

class CModel;

constexpr int kModelBlendCodes = 32;
// The layer argument that asks for every layer.
constexpr int32_t kAllLayers = 0x7FFFFFFF;

struct SModelMaterial;
// A material's per-frame update, with the scaled time step and the caller's context.
using ModelMaterialUpdate = void (*)(CModel& model, XMeshContainer* container, SModelMaterial& entry, double dt,
                                     void* context);
// A material's own draw; non-zero when it drew the material itself.
using ModelMaterialDraw = int (*)(CModel& model, XMeshContainer* container, SModelMaterial& entry, void* context);
// The per-material set-up run once per loaded object (the mesh build).
using ModelMaterialCallback = void (*)(XMeshContainer* container, SModelMaterial& entry, void* context);
// Whether the material's update would now change it from how it was built,
// with the device's world set for its container.
using ModelMaterialStarts = bool (*)(XMeshContainer* container, const SModelMaterial& entry);

// One material of a mesh container as the scene draws it. Its extension's
// flip-book textures are released with it.
struct SModelMaterial {
    SModelMaterial() = default;
    SModelMaterial(SModelMaterial&&) = default;
    SModelMaterial& operator=(SModelMaterial&&) = default;
    ~SModelMaterial();
    // An entry of its own with the same settings; the textures its extension
    // holds are referenced once more.
    SModelMaterial Copy() const;

    int32_t materialIndex = 0;
    int32_t blend = 0;
    int32_t layer = 0;
    uint32_t flags = 0;
    std::vector<uint16_t> indices;  // the material's distinct vertices, ascending
    D3DXVECTOR3 centre{0, 0, 0};
    ModelMaterialUpdate update = nullptr;
    // Null: any update may change the material.
    ModelMaterialStarts starts = nullptr;
    ModelMaterialDraw draw = nullptr;
    std::unique_ptr<SFieldMaterialExtend> extend;
};

// The bounds of a loaded object and the highest layer each blend code uses.
struct ModelExtension {
    ModelExtension();

    D3DXVECTOR3 minimum, maximum;
    D3DXVECTOR3 centre{0, 0, 0};
    float radius = 0;
    int32_t highestLayer[kModelBlendCodes];
};

// The material entries of one mesh container, with the frame it hangs in.
struct ModelContainerMaterials {
    XFrame* frame = nullptr;
    XMeshContainer* container = nullptr;
    std::vector<SModelMaterial> entries;
    int useCount = 0;
};

// What every model of one loaded object shares; it lives as long as the
// object, so that a model going away leaves the others drawing.
struct ModelObjectData final : D3DObjectAttachment {
    ModelExtension extension;
    std::vector<std::unique_ptr<ModelContainerMaterials>> containers;  // in set-up order
    // Some material changes as it runs (an update routine), so that a
    // placement needs an object of its own once one starts to.
    bool perModelState = false;
    // The model of its own placement the frames were last combined for;
    // null when they are combined for the object's own world, which the
    // models loaded without copy share.
    const CModel* posedFor = nullptr;
};

// Visits a frame (container and entry null), a container (entry null) or a
// material entry: positive goes on below, negative skips what lies below,
// 0 stops the walk.
using ModelMaterialVisit = int (*)(XFrame* frame, XMeshContainer* container, SModelMaterial* entry, void* context);

class CModel {
public:
    static constexpr uint32_t kDrawn = 0x1;
    static constexpr uint32_t kUpdated = 0x2;

    CModel();
    virtual ~CModel();
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    int AddRef() { return ++m_refCount; }
    int Release();

    // A file another model has loaded already gives its object again: with
    // `copy`, placed on its own (the object drawn posed for each of its
    // models; copied when it animates, or when a material that changes per
    // model first would); without, sharing that model's placement.
    HRESULT Load(const char* path, ModelMaterialCallback callback, void* context, const D3DXMATRIX* parent,
                 bool copy);
    void SetTransform(const D3DXMATRIX& matrix);
    void Update(double dt, uint32_t flagFilter, void* context);
    bool IsVisible() const;
    HRESULT Draw(int32_t blend, int32_t layer, uint32_t flagFilter, void* context);
    HRESULT DrawSorted(int order, int32_t blend, int32_t layer, uint32_t flagFilter, void* context);
    int ForEachMaterial(ModelMaterialVisit visit, void* context);

    D3DObject* Object() const { return m_object; }
    // Null until loaded.
    ModelObjectData* Data() const;

    D3DXMATRIX m_rootTransform;
    D3DXMATRIX m_baseTransform;
    double m_time = 0;
    double m_speed = 1.0;
    uint32_t m_flags = kDrawn | kUpdated;

private:
    void ReleaseMaterials();
    // The world of this model's placement.
    D3DXMATRIX World() const;
    // The shared object's frames combined for this model's placement.
    void Pose();
    void BuildMaterials(ModelObjectData& data, ModelMaterialCallback callback, void* context);
    void RunMaterialUpdates(double dt, uint32_t flagFilter, void* context);
    // Whether a material of the shared object would change for this placement.
    bool MaterialStarts(uint32_t flagFilter);
    // Leaves the shared object for a copy of it and its materials.
    bool TakeOwnObject();
    HRESULT DrawLayer(int32_t blend, int32_t layer, uint32_t flagFilter, void* context);

    int m_refCount = 1;
    D3DObject* m_object = nullptr;
    // Shares the object with other models, each with a placement of its own.
    bool m_placed = false;
    // Placed, with materials that run: it takes an object of its own when
    // one of them starts to change. Until then the shared object stays as
    // built, and a floor of fading walls keeps one object per wall file.
    bool m_ownsWhenChanged = false;
};

// Draws one entry with its own routine, else its material, texture and subset.
HRESULT DrawModelMaterial(CModel& model, SModelMaterial& entry, XMeshContainer* container, void* context);
// Whether the entry takes part in a draw of that blend code, layer and flags.
bool ModelMaterialMatches(const SModelMaterial& entry, int32_t blend, int32_t layer, uint32_t flagFilter);

// The listed models, in construction order.
const std::vector<CModel*>& ModelList();
void ListModel(CModel* model);
void UnlistModel(CModel* model);

void UpdateModels(double dt, uint32_t flagFilter, void* context);
HRESULT DrawModels(int32_t blend, int32_t layer, uint32_t flagFilter, void* context);
HRESULT DrawModelsSorted(int order, int32_t blend, int32_t layer, uint32_t flagFilter, void* context);
// Recomputes every model's highest layers and the list's table from them.
void RefreshModelLayers();
// While one lives, the loads and destructions of models leave the table to
// one refresh when the last batch ends: a floor's scenery is thousands of
// models, and a refresh walks them all.
class ModelLayerBatch {
public:
    ModelLayerBatch();
    ~ModelLayerBatch();
    ModelLayerBatch(const ModelLayerBatch&) = delete;
    ModelLayerBatch& operator=(const ModelLayerBatch&) = delete;
};
// A model's layers changed: refreshes now, or at the end of the batch.
void ModelLayersChanged();
// The highest layer any listed model draws with that blend code, -1 when none.
int32_t GetHighestModelLayer(int32_t blend);
