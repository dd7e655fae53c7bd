/*
 * Holds the bones of a skinned mesh, each with a name, an offset matrix and weighted vertices, and
 * blends vertices by them on the CPU. Influences come in per bone through SetBoneInfluence, which
 * marks the per-vertex tables stale. The next UpdateSkinnedMesh regroups them with BuildInfluences
 * before it walks the vertices. The vertex layout, set from a format code or a declaration, tells
 * that pass the stride and where the normal lies.
 */
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Mesh.h"
#include "platform/d3dx9/VertexLayout.h"
#include "platform/win32/ComObject.h"

namespace {

struct Bone {
    std::string name;
    D3DXMATRIX offset;
    // Runs parallel to weights: entry i of both describes one influence, and SetBoneInfluence
    // replaces the two together.
    std::vector<DWORD> vertices;
    std::vector<float> weights;
};

struct Influence {
    DWORD bone;
    float weight;
};

class SkinInfo final : public ComObject<ID3DXSkinInfo> {
public:
    SkinInfo(DWORD vertices, DWORD fvf, DWORD bones)
        : m_vertexCount(vertices), m_fvf(fvf), m_layout(LayoutOfFVF(fvf)), m_bones(bones)
    {
        // A bone whose offset was never set reports the identity matrix.
        for (Bone& bone : m_bones)
            D3DXMatrixIdentity(&bone.offset);
    }

    DWORD GetNumBones() override { return static_cast<DWORD>(m_bones.size()); }

    const char* GetBoneName(DWORD bone) override
    {
        // An unnamed bone gives null just as an index out of range does. The pointer refers to the
        // stored string, so renaming the bone can invalidate it.
        return bone < m_bones.size() && !m_bones[bone].name.empty() ? m_bones[bone].name.c_str() : nullptr;
    }

    HRESULT SetBoneName(DWORD bone, const char* name) override
    {
        if (bone >= m_bones.size() || name == nullptr)
            return D3DERR_INVALIDCALL;
        m_bones[bone].name = name;
        return D3D_OK;
    }

    D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) override
    {
        // Points at the stored matrix, not at a copy, so writes through it change the bone. The
        // bone list is never resized once the object is handed out, which keeps the pointer good
        // for the object's life.
        return bone < m_bones.size() ? &m_bones[bone].offset : nullptr;
    }

    HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* offset) override
    {
        if (bone >= m_bones.size() || offset == nullptr)
            return D3DERR_INVALIDCALL;
        m_bones[bone].offset = *offset;
        return D3D_OK;
    }

    DWORD GetNumBoneInfluences(DWORD bone) override
    {
        return bone < m_bones.size() ? static_cast<DWORD>(m_bones[bone].vertices.size()) : 0;
    }

    HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) override
    {
        // The count isn't passed in, so both arrays must have room for GetNumBoneInfluences
        // entries.
        if (bone >= m_bones.size() || vertices == nullptr || weights == nullptr)
            return D3DERR_INVALIDCALL;
        const Bone& entry = m_bones[bone];
        std::copy(entry.vertices.begin(), entry.vertices.end(), vertices);
        std::copy(entry.weights.begin(), entry.weights.end(), weights);
        return D3D_OK;
    }

    // A vertex index past the skin's vertex count is refused: it would be
    // written past the mesh.
    HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const float* weights) override
    {
        // A count of zero may come with null arrays and clears the bone's influences.
        if (bone >= m_bones.size() || (count > 0 && (vertices == nullptr || weights == nullptr)))
            return D3DERR_INVALIDCALL;
        // All indices are checked before anything is stored, so a refused call leaves the old
        // influences whole. BuildInfluences relies on this check when it indexes its tables by
        // vertex.
        for (DWORD i = 0; i < count; ++i) {
            if (vertices[i] >= m_vertexCount)
                return D3DERR_INVALIDCALL;
        }
        m_bones[bone].vertices.assign(vertices, vertices + count);
        m_bones[bone].weights.assign(weights, weights + count);
        m_influencesDirty = true;
        return D3D_OK;
    }

    DWORD GetFVF() override { return m_fvf; }

    HRESULT SetFVF(DWORD fvf) override
    {
        if ((fvf & D3DFVF_POSITION_MASK) == 0)
            return D3DERR_INVALIDCALL;
        m_fvf = fvf;
        m_layout = LayoutOfFVF(fvf);
        return D3D_OK;
    }

    HRESULT SetDeclaration(const D3DVERTEXELEMENT9* declaration) override
    {
        if (declaration == nullptr)
            return D3DERR_INVALIDCALL;
        VertexLayout layout;
        bool positioned = false;
        for (UINT i = 0; i < D3DXGetDeclLength(declaration); ++i) {
            const D3DVERTEXELEMENT9& element = declaration[i];
            // Only three-float elements of stream 0 with usage index 0 count, as the skinning pass
            // reads one buffer and copies three floats at a time.
            if (element.Stream != 0 || element.UsageIndex != 0 || element.Type != D3DDECLTYPE_FLOAT3)
                continue;
            if (element.Usage == D3DDECLUSAGE_POSITION)
                positioned = element.Offset == 0;
            else if (element.Usage == D3DDECLUSAGE_NORMAL && layout.normal < 0)
                layout.normal = element.Offset;
        }
        if (!positioned)
            return D3DERR_INVALIDCALL;
        layout.stride = D3DXGetDeclVertexSize(declaration, 0);
        // A declaration replaces the format code, so GetFVF reports 0 from here on. Both members
        // change only after the checks, and a refused declaration leaves the previous layout in
        // force.
        m_fvf = 0;
        m_layout = layout;
        return D3D_OK;
    }

    HRESULT UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms, const D3DXMATRIX* inverseTransposes,
                              const void* source, void* destination) override
    {
        if (boneTransforms == nullptr || source == nullptr || destination == nullptr)
            return D3DERR_INVALIDCALL;
        if (m_influencesDirty)
            BuildInfluences();
        const VertexLayout& layout = m_layout;
        // Without separate matrices the normals turn by the bone transforms, which keeps their
        // direction right for rotations and uniform scales.
        const D3DXMATRIX* normalTransforms = inverseTransposes != nullptr ? inverseTransposes : boneTransforms;
        for (DWORD v = 0; v < m_vertexCount; ++v) {
            const auto* in = static_cast<const uint8_t*>(source) + static_cast<size_t>(v) * layout.stride;
            auto* out = static_cast<uint8_t*>(destination) + static_cast<size_t>(v) * layout.stride;
            float position[3], result[3] = {0, 0, 0};
            std::memcpy(position, in, sizeof(position));
            // The influences of vertex v lie from m_firstInfluence[v] up to, but not including,
            // m_firstInfluence[v + 1].
            const Influence* first = &m_influences[m_firstInfluence[v]];
            const Influence* end = &m_influences[0] + m_firstInfluence[v + 1];
            // A vertex no bone moves keeps its source position and normal; a weighted sum over
            // nothing would put it at the origin.
            if (first == end) {
                std::memcpy(out, in, sizeof(position));
                if (layout.normal >= 0)
                    std::memcpy(out + layout.normal, in + layout.normal, sizeof(position));
                continue;
            }
            for (const Influence* influence = first; influence != end; ++influence) {
                const auto& m = boneTransforms[influence->bone].m;
                const float w = influence->weight;
                // Row-vector convention: row 3 of the matrix is the translation. Weights are used
                // as given, so two bones at 0.5 that move x = 2 to 4 and to 6 give 5. The stored
                // bone offsets play no part here; the caller has to multiply them into
                // boneTransforms.
                for (int c = 0; c < 3; ++c)
                    result[c] += w * (position[0] * m[0][c] + position[1] * m[1][c] + position[2] * m[2][c] + m[3][c]);
            }
            std::memcpy(out, result, sizeof(result));
            if (layout.normal < 0)
                continue;
            float normal[3], turned[3] = {0, 0, 0};
            std::memcpy(normal, in + layout.normal, sizeof(normal));
            for (const Influence* influence = first; influence != end; ++influence) {
                const auto& m = normalTransforms[influence->bone].m;
                const float w = influence->weight;
                // Normals are directions, so the translation row is left out. The sum isn't scaled
                // back to unit length.
                for (int c = 0; c < 3; ++c)
                    turned[c] += w * (normal[0] * m[0][c] + normal[1] * m[1][c] + normal[2] * m[2][c]);
            }
            std::memcpy(out + layout.normal, turned, sizeof(turned));
        }
        return D3D_OK;
    }

    HRESULT Clone(ID3DXSkinInfo** clone) override
    {
        if (clone == nullptr)
            return D3DERR_INVALIDCALL;
        auto* copy = new SkinInfo(m_vertexCount, m_fvf, static_cast<DWORD>(m_bones.size()));
        copy->m_layout = m_layout;
        // The influence tables aren't copied: the new object starts with its dirty flag set and
        // builds its own on its first update.
        copy->m_bones = m_bones;
        *clone = copy;
        return D3D_OK;
    }

private:
    // Influences grouped by vertex, so that a skinning pass reads them in order.
    void BuildInfluences()
    {
        // A counting sort by vertex. Counts go one slot late so that the running sum turns them
        // into start positions. With three vertices, bone 0 on vertices 0 and 2 and bone 1 on
        // vertex 2, the counts 0, 1, 0, 2 become 0, 1, 1, 3: vertex 1 has an empty range and
        // vertex 2 owns slots 1 and 2.
        m_firstInfluence.assign(m_vertexCount + 1, 0);
        for (const Bone& bone : m_bones) {
            for (DWORD vertex : bone.vertices)
                ++m_firstInfluence[vertex + 1];
        }
        for (DWORD v = 0; v < m_vertexCount; ++v)
            m_firstInfluence[v + 1] += m_firstInfluence[v];
        // The spare last element keeps the address taken in UpdateSkinnedMesh valid for vertices
        // whose empty range starts at the very end, and when there are no influences at all.
        m_influences.resize(m_firstInfluence[m_vertexCount] + 1);
        // The next free slot of each vertex; the final total is dropped because it starts no
        // range.
        std::vector<DWORD> next(m_firstInfluence.begin(), m_firstInfluence.end() - 1);
        for (DWORD b = 0; b < m_bones.size(); ++b) {
            const Bone& bone = m_bones[b];
            for (size_t i = 0; i < bone.vertices.size(); ++i)
                m_influences[next[bone.vertices[i]]++] = {b, bone.weights[i]};
        }
        m_influencesDirty = false;
    }

    DWORD m_vertexCount;
    DWORD m_fvf;
    VertexLayout m_layout; // of the format, or of a declaration without one
    std::vector<Bone> m_bones;
    std::vector<DWORD> m_firstInfluence;
    std::vector<Influence> m_influences;
    // Starts true so that the tables exist before the first skinning pass, even if no influence
    // was ever set.
    bool m_influencesDirty = true;
};

} // namespace

HRESULT D3DXCreateSkinInfoFVF(DWORD vertices, DWORD fvf, DWORD bones, ID3DXSkinInfo** skinInfo)
{
    if (skinInfo == nullptr || (fvf & D3DFVF_POSITION_MASK) == 0)
        return D3DERR_INVALIDCALL;
    *skinInfo = new SkinInfo(vertices, fvf, bones);
    return D3D_OK;
}
