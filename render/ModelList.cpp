// Every live model, and the list-wide update and draws the field renderer
// runs pass by pass.
#include <algorithm>

#include "engine/system/ListErase.h"
#include "render/Model.h"
#include "render/ModelLayers.h"

namespace {

struct ModelListState {
    std::vector<CModel*> models;
    int32_t highestLayer[kModelBlendCodes];  // -1: no listed model uses the blend code
    int batches = 0;                          // ModelLayerBatch objects alive
    bool stale = false;                       // a change waits for the batch's end
};

ModelListState& State()
{
    static ModelListState state = [] {
        ModelListState fresh;
        std::fill(std::begin(fresh.highestLayer), std::end(fresh.highestLayer), -1);
        return fresh;
    }();
    return state;
}

// Runs the draw for every drawn model, layer by layer up to the list's
// highest for the blend code when all layers are asked.
template <class DrawOne>
HRESULT DrawListed(int32_t blend, int32_t layer, const DrawOne& draw)
{
    if (blend < 0 || blend >= kModelBlendCodes)
        return S_OK;
    const int32_t first = layer == kAllLayers ? 0 : layer;
    const int32_t last = layer == kAllLayers ? State().highestLayer[blend] : layer;
    for (int32_t each = first; each <= last; ++each) {
        for (CModel* model : State().models) {
            if ((model->m_flags & CModel::kDrawn) == 0)
                continue;
            const HRESULT result = draw(model, each);
            if (FAILED(result))
                return result;
        }
    }
    return S_OK;
}

} // namespace

const std::vector<CModel*>& ModelList() { return State().models; }

void ListModel(CModel* model) { State().models.push_back(model); }

void UnlistModel(CModel* model) { EraseLastOf(State().models, model); }

void UpdateModels(double dt, uint32_t flagFilter, void* context)
{
    for (CModel* model : State().models) {
        if ((model->m_flags & CModel::kUpdated) != 0)
            model->Update(dt, flagFilter, context);
    }
}

HRESULT DrawModels(int32_t blend, int32_t layer, uint32_t flagFilter, void* context)
{
    return DrawListed(blend, layer, [&](CModel* model, int32_t each) {
        return model->Draw(blend, each, flagFilter, context);
    });
}

HRESULT DrawModelsSorted(int order, int32_t blend, int32_t layer, uint32_t flagFilter, void* context)
{
    return DrawListed(blend, layer, [&](CModel* model, int32_t each) {
        return model->DrawSorted(order, blend, each, flagFilter, context);
    });
}

namespace {

// The model's highest layers raised from its entries, and the list's from
// the model's.
void RaiseFromEntries(ModelListState& state, ModelObjectData& data)
{
    for (const auto& materials : data.containers) {
        for (const SModelMaterial& entry : materials->entries) {
            if (entry.blend >= 0 && entry.blend < kModelBlendCodes)
                data.extension.highestLayer[entry.blend] =
                    std::max(data.extension.highestLayer[entry.blend], entry.layer);
        }
    }
    for (int blend = 0; blend < kModelBlendCodes; ++blend)
        state.highestLayer[blend] = std::max(state.highestLayer[blend], data.extension.highestLayer[blend]);
}

} // namespace

void RefreshModelLayers()
{
    ModelListState& state = State();
    std::fill(std::begin(state.highestLayer), std::end(state.highestLayer), -1);
    for (CModel* model : state.models) {
        if (ModelObjectData* data = model->Data(); data != nullptr)
            RaiseFromEntries(state, *data);
    }
}

void RaiseModelLayers(ModelObjectData& data) { RaiseFromEntries(State(), data); }

ModelLayerBatch::ModelLayerBatch() { ++State().batches; }

ModelLayerBatch::~ModelLayerBatch()
{
    ModelListState& state = State();
    if (--state.batches == 0 && state.stale) {
        state.stale = false;
        RefreshModelLayers();
    }
}

void ModelLayersChanged()
{
    ModelListState& state = State();
    if (state.batches > 0)
        state.stale = true;
    else
        RefreshModelLayers();
}

int32_t GetHighestModelLayer(int32_t blend)
{
    return blend >= 0 && blend < kModelBlendCodes ? State().highestLayer[blend] : -1;
}
