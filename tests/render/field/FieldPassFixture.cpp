/*
 * Writes small X models, one triangle and one material per wanted entry, and logs how the passes
 * draw them. AddModel loads the file with Build as callback, which copies the wanted blend and
 * flags onto the entry of the same material index and sets its draw routine. LogDraw and Hook are
 * static and reach no fixture object, so their logs are static too; the constructor empties them,
 * or one test would see the calls of the one before.
 */
#include "tests/render/field/FieldPassFixture.h"

#include "render/field/ShadowMap.h"

std::vector<HookCall> FieldPassFixture::s_hookCalls;
std::vector<DrawnEntry> FieldPassFixture::s_drawn;
int FieldPassFixture::s_stopAt = -1;

namespace {

struct BuildPlan {
    const std::vector<PassEntry>* entries;
    ModelMaterialDraw draw;
};

// One triangle per entry at depth 10, facing the camera at the origin.
std::string Triangles(size_t count)
{
    std::string vertices, faces, list, materials;
    for (size_t i = 0; i < count; ++i) {
        const std::string sep = i == 0 ? "" : ",\n";
        vertices += sep + "0;0;10;, 1;0;10;, 0;1;10;";
        // The triangles share no vertices: entry 1 uses vertices 3, 4 and 5.
        faces += sep + "3;" + std::to_string(i * 3) + "," + std::to_string(i * 3 + 1) + "," + std::to_string(i * 3 + 2) +
                 ";";
        list += (i == 0 ? "" : ",") + std::to_string(i);
        materials += " Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n";
    }
    const std::string n = std::to_string(count);
    return "xof 0303txt 0032\nFrame F {\nMesh {\n" + std::to_string(count * 3) + ";\n" + vertices + ";\n" + n + ";\n" +
           faces + ";\nMeshMaterialList { " + n + "; " + n + "; " + list + ";\n" + materials + "}\n}\n}\n";
}

void Build(XMeshContainer*, SModelMaterial& entry, void* context)
{
    const auto& plan = *static_cast<BuildPlan*>(context);
    // Indexed without a check; Triangles writes as many materials as there are entries, so the
    // index stays in range.
    const PassEntry& wanted = (*plan.entries)[static_cast<size_t>(entry.materialIndex)];
    entry.blend = wanted.blend;
    entry.flags = wanted.flags;
    entry.extend = std::make_unique<SFieldMaterialExtend>();
    entry.extend->blendMode = wanted.blend;
    entry.draw = plan.draw;
}

} // namespace

FieldPassFixture::FieldPassFixture()
{
    s_hookCalls.clear();
    s_drawn.clear();
    s_stopAt = -1;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    m_recording.application.SetTransform(D3DTS_VIEW, &identity);
    // A quarter turn of view angle reaches 10 units up at depth 10, so triangles at most 1 off the
    // axis are in view.
    D3D_SetPerspective(1.5707963f, 4.0f / 3.0f, 1.0f, 100.0f);
    m_recording.device.keepVertices = false;
    m_map = new CFieldMap;
}

FieldPassFixture::~FieldPassFixture()
{
    for (CModel* model : m_models)
        model->Release();
    m_map->Release();
    // The hook is a global and would otherwise stay installed for later tests.
    g_FieldDrawHook = nullptr;
}

CModel* FieldPassFixture::AddModel(const std::vector<PassEntry>& entries, ModelMaterialDraw draw)
{
    const std::string path = m_folders.Program("pass" + std::to_string(m_models.size()) + ".x");
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(path, std::ios::binary) << Triangles(entries.size());
    auto* model = new CModel;
    // Kept before loading, so the destructor releases the model even when Load fails.
    m_models.push_back(model);
    BuildPlan plan{&entries, draw != nullptr ? draw : LogDraw};
    EXPECT_EQ(model->Load(path.c_str(), Build, &plan, nullptr, false), S_OK);
    model->Update(0, 0, nullptr);
    RefreshModelLayers();
    return model;
}

void FieldPassFixture::InstallHook(int stopAt)
{
    s_stopAt = stopAt;
    g_FieldDrawHook = Hook;
}

int FieldPassFixture::LogDraw(CModel&, XMeshContainer* container, SModelMaterial& entry, void*)
{
    DWORD fog = 0;
    g_D3DApplication->m_device->GetRenderState(D3DRS_FOGCOLOR, &fog);
    s_drawn.push_back({entry.blend, g_FieldRender.passFlags, fog});
    container->MeshData.pMesh->DrawSubset(static_cast<DWORD>(entry.materialIndex));
    return 1;
}

int FieldPassFixture::Hook(int code, uint32_t passFlags, CFieldMap* map)
{
    s_hookCalls.push_back({code, passFlags, map});
    // The call just logged has index size - 1, so stopAt 1 answers 0 to the second call; -1
    // matches no index.
    return static_cast<int>(s_hookCalls.size()) - 1 == s_stopAt ? 0 : 1;
}
