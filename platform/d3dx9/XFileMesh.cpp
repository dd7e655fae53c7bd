/*
 * Builds a D3DX mesh, and a skin where there are bones, from a parsed X file mesh object. A
 * MeshReader first collects positions, polygons and the data of the child objects into its
 * members; MakeCorners then turns the polygons into triangles and works out the vertices to draw,
 * and Fill and MakeSkin write the result into LoadedMesh. Positions and faces have to be read
 * before the children, which are checked against them. Indices from the file are checked as they
 * are read, so the later steps use them as subscripts without further tests.
 */
#include "platform/d3dx9/XFileMesh.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "platform/d3dx9/XFileReader.h"

namespace {

using xfile::Object;
using xfile::Reader;
using xfile::TypeName;

// Polygons as read: the vertex (or normal) indices of each face in a row.
struct Polygons {
    // A triangle and a quad give 0, 3, 7: face f owns the indices from first[f] up to first[f +
    // 1], and the face count is the size less one.
    std::vector<DWORD> first;  // per face, where its indices start; one more at the end
    std::vector<DWORD> indices;
};

bool ReadPolygons(Reader& reader, DWORD limit, Polygons& out)
{
    const DWORD faces = reader.Dword();
    if (!reader.Fits(faces, 4))
        return false;
    out.first.assign(1, 0);
    out.indices.clear();
    for (DWORD f = 0; f < faces; ++f) {
        const DWORD count = reader.Dword();
        if (count < 3 || !reader.Fits(count, 4))
            return false;
        for (DWORD i = 0; i < count; ++i) {
            const DWORD index = reader.Dword();
            if (index >= limit)
                return false;
            out.indices.push_back(index);
        }
        out.first.push_back(static_cast<DWORD>(out.indices.size()));
    }
    return reader.Ok();
}

D3DCOLORVALUE ReadColor(Reader& reader, bool alpha)
{
    // Declarators are evaluated from left to right, and so are the values of a braced list, so the
    // reads follow the file's order; as plain function arguments they might not.
    const float r = reader.Float(), g = reader.Float(), b = reader.Float();
    return {r, g, b, alpha ? reader.Float() : 1.0f};
}

D3DCOLOR PackColor(const D3DCOLORVALUE& c)
{
    // Clamped, then rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Opaque (1, 0.5, 0)
    // packs to 0xFFFF8000.
    const auto byte = [](float v) { return static_cast<D3DCOLOR>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// Good for one mesh, as Read appends to members without clearing them first. The object and the
// error string are held by reference and have to outlive the reader.
class MeshReader {
public:
    MeshReader(const Object& object, std::string& error) : m_object(object), m_error(error) {}

    bool Read(DWORD options, IDirect3DDevice9* device, LoadedMesh& out);

private:
    bool Fail(const std::string& reason)
    {
        m_error = "mesh " + m_object.name + ": " + reason;
        return false;
    }
    bool ReadChildren();
    bool ReadNormals(const Object& child);
    bool ReadDeclData(const Object& child);
    bool ReadMaterials(const Object& child);
    bool ReadMaterial(const Object& material);
    bool ReadSkinWeights(const Object& child);
    void MakeCorners();
    bool Fill(DWORD options, IDirect3DDevice9* device, LoadedMesh& out);
    bool MakeSkin(LoadedMesh& out);

    const Object& m_object;
    std::string& m_error;
    std::vector<D3DXVECTOR3> m_positions;
    Polygons m_faces;
    std::vector<D3DXVECTOR3> m_normals;
    Polygons m_normalFaces;
    std::vector<float> m_texCoords;  // u, v per vertex
    std::vector<D3DCOLOR> m_colors;  // per vertex, when any
    std::vector<DWORD> m_faceMaterials;
    std::vector<D3DXMATERIAL> m_materials;
    std::vector<std::string> m_textureNames;
    struct BoneWeights {
        std::string frame;
        std::vector<DWORD> vertices;
        std::vector<float> weights;
        D3DXMATRIX offset;
    };
    std::vector<BoneWeights> m_bones;
    // Drawn vertices: one per distinct (position, normal) pair of a corner.
    std::vector<DWORD> m_cornerVertex;  // per triangle corner, the drawn vertex
    std::vector<DWORD> m_triangleFace;  // per triangle, the polygon it came from
    std::vector<DWORD> m_sourceOf;      // per drawn vertex, its position index
    std::vector<DWORD> m_normalOf;      // per drawn vertex, its normal index
};

bool MeshReader::Read(DWORD options, IDirect3DDevice9* device, LoadedMesh& out)
{
    Reader reader(m_object);
    const DWORD vertices = reader.Dword();
    if (!reader.Fits(vertices, 12))
        return Fail("vertex count past the data");
    for (DWORD v = 0; v < vertices; ++v)
        m_positions.push_back(reader.Vector());
    if (!ReadPolygons(reader, vertices, m_faces))
        return Fail("a face names a vertex past the vertex count");
    if (!ReadChildren())
        return false;
    // Corners depend on the normals and the materials, so the children come first. MakeSkin comes
    // last because it asks the finished mesh for its vertex count and format.
    MakeCorners();
    return Fill(options, device, out) && MakeSkin(out);
}

// Goes through the children in file order, so where MeshNormals and DeclData both give normals,
// the later one counts. Types not named here are passed over.
bool MeshReader::ReadChildren()
{
    for (const auto& child : m_object.children) {
        const std::string& type = TypeName(*child);
        if (type == "MeshNormals") {
            if (!ReadNormals(*child))
                return false;
        } else if (type == "MeshTextureCoords") {
            Reader reader(*child);
            const DWORD count = reader.Dword();
            // One pair per position is required, since Fill looks coordinates up by position
            // index.
            if (count != m_positions.size() || !reader.Fits(count, 8))
                return Fail("texture coordinates do not match the vertices");
            m_texCoords.clear();
            for (DWORD i = 0; i < count * 2; ++i)
                m_texCoords.push_back(reader.Float());
        } else if (type == "MeshVertexColors") {
            Reader reader(*child);
            const DWORD count = reader.Dword();
            if (!reader.Fits(count, 20))
                return Fail("vertex colour count past the data");
            // The list need not name every vertex: those left out stay opaque white, and a vertex
            // named twice keeps its last colour.
            m_colors.assign(m_positions.size(), 0xFFFFFFFF);
            for (DWORD i = 0; i < count; ++i) {
                const DWORD index = reader.Dword();
                const D3DCOLORVALUE color = ReadColor(reader, true);
                if (index >= m_positions.size())
                    return Fail("a vertex colour names a vertex past the vertex count");
                m_colors[index] = PackColor(color);
            }
        } else if (type == "DeclData") {
            if (!ReadDeclData(*child))
                return false;
        } else if (type == "MeshMaterialList") {
            if (!ReadMaterials(*child))
                return false;
        } else if (type == "SkinWeights") {
            if (!ReadSkinWeights(*child))
                return false;
        }
    }
    return true;
}

bool MeshReader::ReadNormals(const Object& child)
{
    Reader reader(child);
    const DWORD count = reader.Dword();
    if (!reader.Fits(count, 12))
        return Fail("normal count past the data");
    m_normals.clear();
    for (DWORD i = 0; i < count; ++i)
        m_normals.push_back(reader.Vector());
    if (!ReadPolygons(reader, count, m_normalFaces))
        return Fail("a face names a normal past the normal count");
    // Equal starts mean the same number of faces with the same corner counts, so one corner number
    // finds both the position and the normal of a corner. MakeCorners relies on that.
    if (m_normalFaces.first != m_faces.first)
        return Fail("normal faces do not match the faces");
    return true;
}

// Per-vertex values in a declaration's layout, as other tools write normals,
// coordinates and colours. The elements the mesh's vertex format holds (the
// first normal, coordinate set and colour) replace what the other children
// gave; further ones (tangents, more sets) are left to be computed again.
bool MeshReader::ReadDeclData(const Object& child)
{
    Reader reader(child);
    const DWORD count = reader.Dword();
    if (!reader.Fits(count, 16))
        return Fail("vertex element count past the data");
    struct Element {
        DWORD type, usage, index, offset;
    };
    std::vector<Element> elements;
    DWORD stride = 0;
    for (DWORD i = 0; i < count; ++i) {
        Element element{};
        element.type = reader.Dword();
        reader.Dword(); // the method: only the default is stored
        element.usage = reader.Dword();
        element.index = reader.Dword();
        // Counted in DWORDs, as the data are read below: a FLOAT3 normal followed by a FLOAT2
        // coordinate get offsets 0 and 3 and a stride of 20 bytes.
        element.offset = stride / 4;
        // Without the range test the cast would drop the upper bits, and 258 would pass for type
        // 2.
        const UINT size = element.type <= 0xFF ? D3DXGetDeclTypeSize(static_cast<BYTE>(element.type)) : 0;
        if (size == 0)
            return Fail("a vertex element of unknown type");
        stride += size;
        elements.push_back(element);
    }
    const DWORD words = reader.Dword();
    const size_t vertices = m_positions.size();
    // The data have to fill the vertices exactly: a stride of 20 bytes and 100 vertices take 500
    // words. With that, the subscripts formed below stay inside `data`.
    if (!reader.Fits(words, 4) || stride == 0 || words != stride / 4 * vertices)
        return Fail("vertex element data do not match the vertices");
    std::vector<DWORD> data(words);
    for (DWORD& word : data)
        word = reader.Dword();
    const auto value = [&](const Element& element, size_t vertex, DWORD word) {
        float f;
        std::memcpy(&f, &data[vertex * (stride / 4) + element.offset + word], 4);
        return f;
    };
    for (const Element& element : elements) {
        if (element.index != 0)
            continue;
        if (element.usage == D3DDECLUSAGE_NORMAL && element.type == D3DDECLTYPE_FLOAT3) {
            m_normals.resize(vertices);
            for (size_t v = 0; v < vertices; ++v)
                m_normals[v] = {value(element, v, 0), value(element, v, 1), value(element, v, 2)};
            // These normals are stored per vertex, so a corner's normal index is its position
            // index, and taking over the faces expresses that. No position is split for such
            // normals.
            m_normalFaces = m_faces;
        } else if (element.usage == D3DDECLUSAGE_TEXCOORD && element.type == D3DDECLTYPE_FLOAT2) {
            m_texCoords.resize(vertices * 2);
            for (size_t v = 0; v < vertices; ++v) {
                m_texCoords[v * 2] = value(element, v, 0);
                m_texCoords[v * 2 + 1] = value(element, v, 1);
            }
        } else if (element.usage == D3DDECLUSAGE_COLOR && element.type == D3DDECLTYPE_D3DCOLOR) {
            m_colors.resize(vertices);
            for (size_t v = 0; v < vertices; ++v)
                m_colors[v] = data[v * (stride / 4) + element.offset];
        }
    }
    return true;
}

bool MeshReader::ReadMaterials(const Object& child)
{
    Reader reader(child);
    const DWORD count = reader.Dword();
    const DWORD indexCount = reader.Dword();
    if (!reader.Fits(indexCount, 4) || indexCount > m_faces.first.size() - 1)
        return Fail("more material indices than faces");
    for (DWORD i = 0; i < indexCount; ++i) {
        const DWORD index = reader.Dword();
        if (index >= count)
            return Fail("a material index past the material list");
        m_faceMaterials.push_back(index);
    }
    // Faces past the list take the last index given.
    const DWORD faces = static_cast<DWORD>(m_faces.first.size() - 1);
    // With no indices each face takes material 0, which needs the list to count at least one
    // material.
    if (m_faceMaterials.empty() && faces > 0 && count == 0)
        return Fail("faces without materials in a material list");
    // For five faces and the indices 0, 2 this gives 0, 2, 2, 2, 2.
    m_faceMaterials.resize(faces, m_faceMaterials.empty() ? 0 : m_faceMaterials.back());
    for (const auto& material : child.Resolved().children) {
        if (TypeName(*material) == "Material" && m_materials.size() < count && !ReadMaterial(material->Resolved()))
            return false;
    }
    // The indices were checked against `count`, so an equal number of materials makes each face's
    // index valid in m_materials.
    if (m_materials.size() != count)
        return Fail("fewer materials than the material list counts");
    return true;
}

bool MeshReader::ReadMaterial(const Object& material)
{
    Reader reader(material);
    D3DXMATERIAL entry{};
    // Eleven floats in file order: diffuse with alpha, power, then specular and emissive without
    // alpha. Ok() is asked once, after the last of them.
    entry.MatD3D.Diffuse = ReadColor(reader, true);
    entry.MatD3D.Power = reader.Float();
    entry.MatD3D.Specular = ReadColor(reader, false);
    entry.MatD3D.Emissive = ReadColor(reader, false);
    if (!reader.Ok())
        return Fail("a material cut short");
    std::string texture;
    for (const auto& child : material.children) {
        if (TypeName(*child) == "TextureFilename") {
            Reader name(*child);
            texture = name.String();
            if (!name.Ok())
                return Fail("a texture name cut short");
        }
    }
    // Pushed together, so a material and its texture name share an index; a material without a
    // texture gets an empty name.
    m_materials.push_back(entry);
    m_textureNames.push_back(texture);
    return true;
}

bool MeshReader::ReadSkinWeights(const Object& child)
{
    Reader reader(child);
    BoneWeights bone;
    bone.frame = reader.String();
    const DWORD count = reader.Dword();
    if (!reader.Fits(count, 8))
        return Fail("skin weight count past the data");
    for (DWORD i = 0; i < count; ++i) {
        bone.vertices.push_back(reader.Dword());
        if (bone.vertices.back() >= m_positions.size())
            return Fail("a skin weight names a vertex past the vertex count");
    }
    for (DWORD i = 0; i < count; ++i)
        bone.weights.push_back(reader.Float());
    bone.offset = reader.Matrix();
    if (!reader.Ok())
        return Fail("skin weights cut short");
    m_bones.push_back(std::move(bone));
    return true;
}

// A drawn vertex carries one normal, so a position used with several normals has to be repeated. A
// cube with 8 positions and 6 face normals becomes 24 drawn vertices, since each position meets
// three normals. Vertices are numbered in the order the triangles first use them, and a position
// no face names gets none.
void MeshReader::MakeCorners()
{
    const DWORD faces = static_cast<DWORD>(m_faces.first.size() - 1);
    const bool normals = !m_normals.empty();
    std::unordered_map<uint64_t, DWORD> vertexOf;
    const auto drawnVertex = [&](DWORD corner) {
        const DWORD position = m_faces.indices[corner];
        const DWORD normal = normals ? m_normalFaces.indices[corner] : 0;
        // Position 5 with normal 2 gives 0x0000000500000002, so no two pairs share a key.
        const uint64_t key = (uint64_t{position} << 32) | normal;
        const auto [found, added] = vertexOf.emplace(key, static_cast<DWORD>(m_sourceOf.size()));
        if (added) {
            m_sourceOf.push_back(position);
            m_normalOf.push_back(normal);
        }
        return found->second;
    };
    // Faces in material order, each polygon a fan of triangles.
    std::vector<DWORD> order(faces);
    std::iota(order.begin(), order.end(), 0);
    if (!m_faceMaterials.empty())
        std::stable_sort(order.begin(), order.end(),
                         [this](DWORD a, DWORD b) { return m_faceMaterials[a] < m_faceMaterials[b]; });
    for (DWORD face : order) {
        const DWORD first = m_faces.first[face];
        // A polygon of n corners gives n - 2 triangles that share its first corner: a quad 0 1 2 3
        // becomes 0 1 2 and 0 2 3.
        for (DWORD i = first + 1; i + 1 < m_faces.first[face + 1]; ++i) {
            for (DWORD corner : {first, i, i + 1})
                m_cornerVertex.push_back(drawnVertex(corner));
            m_triangleFace.push_back(face);
        }
    }
}

bool MeshReader::Fill(DWORD options, IDirect3DDevice9* device, LoadedMesh& out)
{
    // The vertex format fixes the order position, normal, colour, coordinates, and the writes
    // below have to follow it. With all four a vertex takes 12 + 12 + 4 + 8 = 36 bytes.
    DWORD fvf = D3DFVF_XYZ;
    if (!m_normals.empty())
        fvf |= D3DFVF_NORMAL;
    if (!m_colors.empty())
        fvf |= D3DFVF_DIFFUSE;
    if (!m_texCoords.empty())
        fvf |= D3DFVF_TEX1;
    const DWORD triangles = static_cast<DWORD>(m_triangleFace.size());
    const DWORD vertices = static_cast<DWORD>(m_sourceOf.size());
    if (FAILED(D3DXCreateMeshFVF(triangles, vertices, options, fvf, device, &out.mesh)))
        return Fail("the mesh cannot be made");
    const UINT stride = out.mesh->GetNumBytesPerVertex();
    uint8_t* data;
    out.mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&data));
    for (DWORD v = 0; v < vertices; ++v) {
        uint8_t* vertex = data + static_cast<size_t>(v) * stride;
        const DWORD source = m_sourceOf[v];
        std::memcpy(vertex, &m_positions[source], 12);
        vertex += 12;
        const auto put = [&vertex](const void* value, size_t bytes) {
            std::memcpy(vertex, value, bytes);
            vertex += bytes;
        };
        if (!m_normals.empty())
            put(&m_normals[m_normalOf[v]], 12);
        if (!m_colors.empty())
            put(&m_colors[source], 4);
        if (!m_texCoords.empty())
            put(&m_texCoords[source * 2], 8);
    }
    out.mesh->UnlockVertexBuffer();
    DWORD* indices;
    out.mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
    // Corners are written as DWORDs, so the index buffer has to hold 32-bit indices.
    std::copy(m_cornerVertex.begin(), m_cornerVertex.end(), indices);
    out.mesh->UnlockIndexBuffer();
    DWORD* attributes;
    out.mesh->LockAttributeBuffer(0, &attributes);
    // An attribute is an index into the materials; 0 without a list matches the grey entry added
    // below.
    for (DWORD t = 0; t < triangles; ++t)
        attributes[t] = m_faceMaterials.empty() ? 0 : m_faceMaterials[m_triangleFace[t]];
    out.mesh->UnlockAttributeBuffer();
    if (m_materials.empty()) {
        // A mesh without materials draws in grey.
        D3DXMATERIAL grey{};
        grey.MatD3D.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
        m_materials.push_back(grey);
        m_textureNames.emplace_back();
    }
    out.materials = m_materials;
    out.textureNames = m_textureNames;
    // The pointers lead into the strings of `out`, not the reader's, which end with the reader.
    // They are set after the copy, and changing textureNames later can leave them dangling.
    for (size_t i = 0; i < out.materials.size(); ++i)
        out.materials[i].pTextureFilename = out.textureNames[i].empty() ? nullptr : out.textureNames[i].data();
    out.adjacency.assign(static_cast<size_t>(triangles) * 3, 0xFFFFFFFF);
    return true;
}

bool MeshReader::MakeSkin(LoadedMesh& out)
{
    if (m_bones.empty())
        return true;
    const DWORD bones = static_cast<DWORD>(m_bones.size());
    if (FAILED(D3DXCreateSkinInfoFVF(out.mesh->GetNumVertices(), out.mesh->GetFVF(), bones, &out.skin)))
        return Fail("the skin cannot be made");
    // A position split for its normals is moved by the bones of the position.
    std::vector<std::vector<DWORD>> drawnOf(m_positions.size());
    // Turns m_sourceOf round, from each position to the drawn vertices made of it; the list is
    // empty for a position no face uses.
    for (DWORD v = 0; v < m_sourceOf.size(); ++v)
        drawnOf[m_sourceOf[v]].push_back(v);
    for (DWORD b = 0; b < bones; ++b) {
        const BoneWeights& bone = m_bones[b];
        std::vector<DWORD> vertices;
        std::vector<float> weights;
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            // If position 5 became the vertices 7 and 12, a weight of 0.25 goes to both, so the
            // list can be longer than the file's. Weights of unused positions drop out.
            for (DWORD drawn : drawnOf[bone.vertices[i]]) {
                vertices.push_back(drawn);
                weights.push_back(bone.weights[i]);
            }
        }
        out.skin->SetBoneName(b, bone.frame.c_str());
        out.skin->SetBoneOffsetMatrix(b, &bone.offset);
        out.skin->SetBoneInfluence(b, static_cast<DWORD>(vertices.size()), vertices.data(), weights.data());
    }
    return true;
}

} // namespace

LoadedMesh::~LoadedMesh()
{
    if (mesh != nullptr)
        mesh->Release();
    if (skin != nullptr)
        skin->Release();
}

// `out` should arrive without a mesh or skin, as their pointers are overwritten without a release.
// After a failure it may be partly filled, and its destructor then releases what was made.
bool BuildMesh(const xfile::Object& object, DWORD options, IDirect3DDevice9* device, LoadedMesh& out,
               std::string& error)
{
    return MeshReader(object, error).Read(options, device, out);
}
