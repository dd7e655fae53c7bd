// C3DModel::Shatter: one flying, turning, fading triangle particle per
// triangle of the mesh.
#include <vector>

#include "engine/system/Random.h"
#include "render/ParticleCurves.h"
#include "render/ProceduralModel.h"
#include "render/Triangle.h"
#include "render/VertexMgr.h"

namespace {

struct ShardCorner {
    D3DXVECTOR3 position;
    float u, v;
    D3DCOLOR color;
};

// Locks both buffers for reading, unlocking them again when it goes.
class MeshLock {
public:
    // The two locks succeed or fail separately, each leaving its pointer null on failure, so
    // callers must check Locked() before reading.
    explicit MeshLock(CMeshBuffer& mesh) : m_mesh(mesh)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        if (mesh.m_vertices.m_interface == nullptr || mesh.m_indices.m_interface == nullptr)
            return;
        if (SUCCEEDED(mesh.m_vertices.m_interface->Lock(0, 0, &vertices, D3DLOCK_NOSYSLOCK)))
            m_vertices = static_cast<const ModelVertex*>(vertices);
        if (SUCCEEDED(mesh.m_indices.m_interface->Lock(0, 0, &indices, D3DLOCK_NOSYSLOCK)))
            m_indices = static_cast<const uint16_t*>(indices);
    }
    ~MeshLock()
    {
        // Each buffer is unlocked only if its own lock succeeded, which also covers the case where
        // just one did.
        if (m_vertices != nullptr)
            m_mesh.m_vertices.m_interface->Unlock();
        if (m_indices != nullptr)
            m_mesh.m_indices.m_interface->Unlock();
    }
    // A copied lock would unlock the same buffers twice.
    MeshLock(const MeshLock&) = delete;
    MeshLock& operator=(const MeshLock&) = delete;

    bool Locked() const { return m_vertices != nullptr && m_indices != nullptr; }

    // Held by reference, so the mesh must outlive the lock.
    CMeshBuffer& m_mesh;
    const ModelVertex* m_vertices = nullptr;
    const uint16_t* m_indices = nullptr;
};

// The shard flies out along the line from the centre, turns about a random
// axis and fades over the last 30% of its life.
void AnimateShard(CTriangle& shard, const ShardCorner* corners, const D3DXVECTOR3& centroid,
                  const D3DXVECTOR3& centre, float speed)
{
    for (int k = 0; k < 3; ++k) {
        // Corners are kept relative to the centroid, the same point the shard's description is
        // placed at.
        shard.m_corners[k] = corners[k].position - centroid;
        shard.m_texcoords[k][0] = corners[k].u;
        shard.m_texcoords[k][1] = corners[k].v;
        shard.m_colors[k] = corners[k].color;
    }
    D3DXVECTOR3 outward = centroid - centre;
    // Normalising first makes the pace independent of the distance from the centre: with speed 10,
    // a shard gets a rate between 7 and 13.
    D3DXVec3Normalize(&outward, &outward);
    outward *= RandomFloatBetween(0.7f, 1.3f) * speed;
    shard.m_positionTrack = {InterpolateVector3Rate, SqrtEase, {outward.x, outward.y, outward.z}, {}};
    shard.m_angleTrack = {InterpolateScalarRate, LinearEase, {RandomFloatBetween(-3.1415927f, 3.1415927f)}, {}};
    shard.m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.0f}, {0.7f}};
}

} // namespace

bool C3DModel::Shatter(const char* textureName, double lifetime, float speed, int32_t layer, const D3DXMATRIX* world,
                       const D3DXMATRIX* textureMatrix)
{
    if (m_mesh == nullptr)
        return false;
    // Stays locked until the function returns, because the indices are still read while the shards
    // are made.
    MeshLock lock(*m_mesh);
    if (!lock.Locked())
        return false;
    const uint32_t vertexCount = m_mesh->m_vertices.m_count;
    // Vertices are converted once up front: faces share them, and the centre must be known before
    // the first shard can be aimed.
    std::vector<ShardCorner> corners(vertexCount);
    D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const ModelVertex& v = lock.m_vertices[i];
        D3DXVECTOR3 p(v.x, v.y, v.z);
        // Without a world matrix the shards stay in the mesh's own space.
        if (world != nullptr)
            D3DXVec3TransformCoord(&p, &p, world);
        float u = v.u;
        float t = v.v;
        if (textureMatrix != nullptr) {
            // Two-component coordinates take their offset from the third row.
            const D3DXMATRIX& m = *textureMatrix;
            u = v.u * m._11 + v.v * m._21 + m._31;
            t = v.u * m._12 + v.v * m._22 + m._32;
        }
        corners[i] = {p, u, t, v.diffuse};
        centre += p;
    }
    // The centre is the plain mean of the vertices, so repeated ones count again: x values 0, 0
    // and 3 give 1. An empty mesh skips the division.
    if (vertexCount != 0)
        centre /= static_cast<float>(vertexCount);

    const uint32_t indexCount = m_mesh->m_indices.m_count;
    // Adding to f rather than subtracting from the unsigned count avoids wrapping on short
    // buffers. Seven indices give faces at 0 and 3, and the odd one is ignored.
    for (uint32_t f = 0; f + 2 < indexCount; f += 3) {
        const uint16_t* face = lock.m_indices + f;
        // A face naming a vertex outside the buffer is dropped, since corners is indexed unchecked
        // below.
        if (face[0] >= vertexCount || face[1] >= vertexCount || face[2] >= vertexCount)
            continue;
        const ShardCorner shardCorners[3] = {corners[face[0]], corners[face[1]], corners[face[2]]};
        const D3DXVECTOR3 centroid =
            (shardCorners[0].position + shardCorners[1].position + shardCorners[2].position) * 0.33333334f;
        SPrimitiveDesc description;
        description.InitBillboard(centroid, 0.0f, 0.0f, 0.0f, 0xFFFFFFFF, {0.0f, 0.0f, 1.0f, 1.0f});
        // Lifetimes are spread so that the shards do not all vanish together: 2 seconds becomes
        // 1.4 to 2.6.
        const double shardLifetime = RandomFloatBetween(0.7f, 1.3f) * lifetime;
        auto* shard = new CTriangle(description, shardLifetime, layer, false, RandomDirection());
        // The tracks are set only on a shard that was accepted; after a null result the pointer is
        // not used again.
        if (AddBillboardWithTexture(textureName, shard, false) != nullptr)
            AnimateShard(*shard, shardCorners, centroid, centre, speed);
    }
    // True means the buffers could be read, even if no shard was added.
    return true;
}
