/*
 * Loads the pieces of a field as models and gathers what they have in common. A load finds or
 * reads the side file, then passes a build record through the model loader to BuildFieldMaterial;
 * the scene flags and water sums found there are merged into g_FieldRender. All live maps stand in
 * one list, which serves to share side files and to recognise mesh files already loaded. The first
 * map to enter an empty list resets the shared state, and the last to leave releases the field
 * targets.
 */
#include "render/FieldMap.h"

#include <algorithm>

#include "engine/files/DataPath.h"
#include "engine/system/ListErase.h"
#include "engine/system/Log.h"
#include "platform/win32/Strings.h"
#include "render/FieldMaterialBuild.h"
#include "render/XFileExtend.h"
#include "render/field/FieldTargets.h"

FieldRenderState g_FieldRender;
FieldDrawHook g_FieldDrawHook = nullptr;
void* g_FieldDrawOwner = nullptr;

namespace {

// Pointers without ownership, in order of construction: the constructor appends and the destructor
// removes, so a search from the back meets the newest first.
std::vector<CFieldMap*> g_FieldMapList;

D3DXVECTOR3 Halfway(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return (a + b) * 0.5f; }

// The averages of this load's reflecting materials become the water plane,
// or are averaged half and half with the plane of an earlier piece.
void MergeWaterPlane(const FieldMeshBuild& build)
{
    // The caller makes sure that reflecting is above 0, as it is the divisor here.
    const float count = static_cast<float>(build.reflecting);
    D3DXVECTOR3 normal, reflection = build.reflectionSum / count, underwater = build.underwaterSum / count;
    D3DXVec3Normalize(&normal, &build.normalSum);
    FieldRenderState& state = g_FieldRender;
    // An all-zero normal means that no plane is set yet. Each later merge halves the older share,
    // so load order counts: water heights 0, 4 and 8 give 0, then 2, then 5, not their mean of 4.
    if (state.normal.x != 0 || state.normal.y != 0 || state.normal.z != 0) {
        normal = Halfway(normal, state.normal);
        reflection = Halfway(reflection, state.reflectionPoint);
        underwater = Halfway(underwater, state.underwaterPoint);
    }
    state.normal = normal;
    state.reflectionPoint = reflection;
    state.underwaterPoint = underwater;
    D3DXPlaneFromPointNormal(&state.plane, &state.reflectionPoint, &state.normal);
}

// Whether a map with a model loaded from a file of that name (folder and
// letter case ignored) is listed, asked once per map loaded. The newest maps
// are looked at first: a floor lists thousands of pieces, and those of one
// file lie near each other.
bool IsFileListed(const char* meshPath)
{
    const char* name = D3D_FilePart(meshPath);
    return std::any_of(g_FieldMapList.rbegin(), g_FieldMapList.rend(), [name](const CFieldMap* map) {
        const D3DObject* object = map->Model() != nullptr ? map->Model()->Object() : nullptr;
        return object != nullptr && object->name != nullptr && lstrcmpiA(object->name, name) == 0;
    });
}

} // namespace

const std::vector<CFieldMap*>& FieldMaps() { return g_FieldMapList; }

CFieldMap::CFieldMap()
{
    // The draw hook and its owner are cleared here too, so they have to be set after the first map
    // is constructed, or they are lost.
    if (g_FieldMapList.empty()) {
        g_FieldRender = FieldRenderState();
        g_FieldDrawHook = nullptr;
        g_FieldDrawOwner = nullptr;
    }
    g_FieldMapList.push_back(this);
}

CFieldMap::~CFieldMap()
{
    if (m_model != nullptr)
        m_model->Release();
    // Removed before the test, so that an empty list means this was the last map.
    EraseLastOf(g_FieldMapList, this);
    if (g_FieldMapList.empty())
        ReleaseFieldTargets();
}

int CFieldMap::Release()
{
    // Kept in a local because the object, and its count with it, is gone after the delete.
    const int remaining = --m_refCount;
    if (remaining == 0)
        delete this;
    return remaining;
}

// A "*" stands for the mesh path with its extension changed to .txt. Null gives an empty name,
// meaning no side file, and another name is returned unchanged.
std::string SideFileName(const char* meshPath, const char* materialFile)
{
    if (materialFile == nullptr || std::string(materialFile) != "*")
        return materialFile != nullptr ? materialFile : "";
    std::string path = meshPath;
    const size_t name = path.size() - std::string(D3D_FilePart(meshPath)).size();
    const size_t dot = path.rfind('.');
    // A dot before the file name belongs to a folder and is no extension: "a.b\floor" becomes
    // "a.b\floor.txt", not "a.txt".
    if (dot == std::string::npos || dot < name)
        return path + ".txt";
    return path.substr(0, dot) + ".txt";
}

const std::string& CFieldMap::Name() const
{
    static const std::string kUnnamed;
    return m_source != nullptr ? m_source->meshPath : kUnnamed;
}

// From the newest map too, as IsFileListed.
std::shared_ptr<const CFieldMap::Source> CFieldMap::SharedSource(const char* meshPath, const std::string& sidePath)
{
    for (auto map = g_FieldMapList.rbegin(); map != g_FieldMapList.rend(); ++map) {
        const std::shared_ptr<const Source>& source = (*map)->m_source;
        if (source == nullptr || source->sidePath != sidePath)
            continue;
        if (source->meshPath == meshPath)
            return source;
        // Another mesh with the same side file gets its own Source but shares the parsed contents,
        // so the text is not read again. Empty side paths match each other as well.
        return std::make_shared<const Source>(Source{meshPath, sidePath, source->sideFile});
    }
    auto sideFile = std::make_shared<CXFileExtend>();
    // A missing side file is no error; a broken one keeps what was read.
    if (!sidePath.empty() && FindDataFile(sidePath.c_str(), nullptr, nullptr))
        sideFile->Load(sidePath.c_str());
    return std::make_shared<const Source>(Source{meshPath, sidePath, std::move(sideFile)});
}

bool CFieldMap::Load(const char* meshPath, const char* materialFile, const SFieldEnv* environment,
                     const D3DXMATRIX* parent, bool copy)
{
    return LoadModel(meshPath, materialFile, environment, parent, copy) != nullptr;
}

bool CFieldMap::LoadObject(const char* meshPath, const char* materialFile, const D3DXMATRIX* parent, bool copy)
{
    return LoadModel(meshPath, materialFile, nullptr, parent, copy) != nullptr;
}

CModel* CFieldMap::LoadModel(const char* meshPath, const char* materialFile, const SFieldEnv* environment,
                             const D3DXMATRIX* parent, bool copy)
{
    // Set before the load and kept when it fails, so Name still gives the path tried. It also
    // keeps alive the side file that build borrows as a raw pointer.
    m_source = SharedSource(meshPath, SideFileName(meshPath, materialFile));
    FieldMeshBuild build;
    build.sideFile = m_source->sideFile.get();
    build.environment = environment;
    build.capabilities = CurrentFieldCapabilities();
    // Asked before the new model is loaded, because this map is already listed and would otherwise
    // find itself.
    const bool firstOfItsFile = !IsFileListed(meshPath);
    if (m_model != nullptr)
        m_model->Release();
    m_model = new CModel;
    if (FAILED(m_model->Load(meshPath, BuildFieldMaterial, &build, parent, copy))) {
        m_model->Release();
        m_model = nullptr;
        return nullptr;
    }
    // Further pieces of a listed file add nothing, so a mesh placed many times enters the halving
    // of the water plane once and not once per piece.
    if (firstOfItsFile) {
        g_FieldRender.flags |= build.sceneFlags | kFieldFeatureBase;
        if (build.reflecting > 0)
            MergeWaterPlane(build);
    }
    return m_model;
}
