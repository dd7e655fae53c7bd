// Field maps: a mesh of the field (or a field object) with its material side
// file, and the field-render state the loads share: the feature flags the
// materials ask for and the water plane the reflecting materials give.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/Model.h"
#include "render/field/FieldRenderFlags.h"

struct SFieldEnv;
struct MaterialEffect;
class CXFileExtend;
class D3DTexture;
class ShadowMapRenderer;

// The process-wide field-render state of the map loads and the renderer;
// the first map made while no map is listed resets it, and the last map
// going releases what it owns.
struct FieldRenderState {
    uint32_t flags = 0;      // FieldRenderFlags
    uint32_t passFlags = 0;  // FieldPassFlags
    D3DXVECTOR3 normal{0, 0, 0};
    D3DXVECTOR3 reflectionPoint{0, 0, 0};
    D3DXVECTOR3 underwaterPoint{0, 0, 0};
    D3DXPLANE plane{0, 0, 0, 0};
    // kNoFocus on every axis while no focus point is set.
    D3DXVECTOR3 focus{kNoFocus, kNoFocus, kNoFocus};
    // Owned references, indexed by FieldTexture.
    D3DTexture* textures[kFieldTextureCount] = {};
    ShadowMapRenderer* shadow = nullptr;
    MaterialEffect* effect = nullptr;
    // The power-of-two size the targets derive from.
    int32_t targetSize = 0;
};

extern FieldRenderState g_FieldRender;
// Bits every first load of a mesh file adds to the feature flags.
constexpr uint32_t kFieldFeatureBase = 0x3B000000;

class CFieldMap {
public:
    CFieldMap();
    virtual ~CFieldMap();
    CFieldMap(const CFieldMap&) = delete;
    CFieldMap& operator=(const CFieldMap&) = delete;

    int AddRef() { return ++m_refCount; }
    int Release();

    // The material file "*" is the mesh's own side file (its name with
    // ".txt"); both answer whether a model was made.
    bool Load(const char* meshPath, const char* materialFile, const SFieldEnv* environment, const D3DXMATRIX* parent,
              bool copy);
    bool LoadObject(const char* meshPath, const char* materialFile, const D3DXMATRIX* parent, bool copy);
    CModel* LoadModel(const char* meshPath, const char* materialFile, const SFieldEnv* environment,
                      const D3DXMATRIX* parent, bool copy);

    CModel* Model() const { return m_model; }
    const std::string& Name() const;

private:
    // What the maps of one mesh file share: its path, its side file's path
    // and that side file, read once. Finding a missing file in the folders
    // costs a directory scan, and a floor of many pieces keeps no path per
    // piece.
    struct Source {
        std::string meshPath;
        std::string sidePath;
        std::shared_ptr<const CXFileExtend> sideFile;
    };
    static std::shared_ptr<const Source> SharedSource(const char* meshPath, const std::string& sidePath);

    int m_refCount = 1;
    CModel* m_model = nullptr;
    std::shared_ptr<const Source> m_source;
};

// The listed maps, in construction order.
const std::vector<CFieldMap*>& FieldMaps();
// The side file of a mesh: "*" gives the mesh path with its extension
// replaced by "txt"; any other name stands as it is.
std::string SideFileName(const char* meshPath, const char* materialFile);
