/*
 * Takes in custom data objects while D3DX loads an X file. Top-level objects set the owner's base
 * matrix or hand it event bytes; objects inside a mesh replace that container's material names.
 * Both handlers compare the type GUID and return S_OK for a type they do not use, so foreign data
 * does not stop the load. Matrix values and names are copied out before Unlock gives the bytes
 * back.
 */
#include "engine/gfx/XFileUserData.h"

#include <cstring>

#include "engine/gfx/D3DObject.h"
#include "engine/system/ResultLog.h"

namespace {

constexpr GUID kMeshMaterialName = {0x56DCD338, 0xAB4D, 0x44ec, {0xBF, 0x4A, 0x7E, 0x45, 0x15, 0x92, 0xFB, 0xDC}};
constexpr GUID kObjectTransform = {0x238DF028, 0x977D, 0x4F0C, {0xAD, 0x86, 0xF4, 0xA9, 0xE7, 0xD5, 0x6B, 0x83}};
constexpr GUID kAnimationEvents = {0x23E9EC4C, 0x638A, 0x482A, {0x8B, 0x5B, 0x28, 0x7C, 0x45, 0xA9, 0xB3, 0xA7}};
constexpr float kRadiansPerDegree = 0.017453292f;

bool IsType(ID3DXFileData* data, const GUID& wanted)
{
    GUID type;
    return SUCCEEDED(data->GetType(&type)) && std::memcmp(&type, &wanted, sizeof(GUID)) == 0;
}

// Scale, rotation in degrees (applied Y, X, Z) and translation, nine floats.
void ReadObjectTransform(const uint8_t* bytes, size_t size, D3DXMATRIX* out)
{
    // A block under 36 bytes leaves the matrix as it was; bytes beyond the nine floats are
    // ignored.
    float values[9];
    if (size < sizeof(values))
        return;
    std::memcpy(values, bytes, sizeof(values));
    D3DXMATRIX scaling, turnY, turnX, turnZ, translation;
    D3DXMatrixScaling(&scaling, values[0], values[1], values[2]);
    // The angles are stored X, Y, Z (values 3 to 5), but the row-vector product below turns about
    // Y first.
    D3DXMatrixRotationY(&turnY, values[4] * kRadiansPerDegree);
    D3DXMatrixRotationX(&turnX, values[3] * kRadiansPerDegree);
    D3DXMatrixRotationZ(&turnZ, values[5] * kRadiansPerDegree);
    D3DXMatrixTranslation(&translation, values[6], values[7], values[8]);
    *out = scaling * turnY * turnX * turnZ * translation;
}

} // namespace

HRESULT D3DObjLoadUserData::LoadTopLevelData(ID3DXFileData* data)
{
    SIZE_T size = 0;
    const void* locked = nullptr;
    // A failed lock is passed over here, whereas LoadMeshChildData reports it.
    if (FAILED(data->Lock(&size, &locked)))
        return S_OK;
    const auto* bytes = static_cast<const uint8_t*>(locked);
    if (IsType(data, kObjectTransform)) {
        ReadObjectTransform(bytes, size, &m_owner->baseMatrix);
    } else if (IsType(data, kAnimationEvents)) {
        const auto* end = static_cast<const uint8_t*>(std::memchr(bytes, 0, size));
        if (end != nullptr) {
            // The name's terminator counts with it: "run" plus 8 payload bytes gives size 12,
            // nameBytes 4 and a payload of 8.
            const size_t nameBytes = static_cast<size_t>(end - bytes) + 1;
            m_owner->AddEvents(reinterpret_cast<const char*>(bytes), bytes + nameBytes, size - nameBytes);
        }
    }
    data->Unlock();
    return S_OK;
}

HRESULT D3DObjLoadUserData::LoadMeshChildData(D3DXMESHCONTAINER* base, ID3DXFileData* data)
{
    if (!IsType(data, kMeshMaterialName))
        return S_OK;
    auto* container = static_cast<XMeshContainer*>(base);
    SIZE_T size = 0;
    const void* locked = nullptr;
    HRESULT result = data->Lock(&size, &locked);
    if (SUCCEEDED(result) && size <= 3)
        result = E_FAIL;
    if (SUCCEEDED(result)) {
        const auto* bytes = static_cast<const char*>(locked);
        DWORD count;
        std::memcpy(&count, bytes, 4);
        size_t at = 4;
        // The file's count is not enough alone: the name array's length and the bytes left also
        // bound the loop.
        for (DWORD i = 0; i < count && i < container->NumMaterials && at < size; ++i) {
            const auto* end = static_cast<const char*>(std::memchr(bytes + at, 0, size - at));
            if (end == nullptr)
                break;
            // Each slot owns its heap string, so the old name is freed before the copy replaces
            // it.
            delete[] container->materialNames[i];
            container->materialNames[i] = D3D_CopyString(bytes + at);
            at = static_cast<size_t>(end - bytes) + 1;
        }
    }
    // Tests the pointer, not the result, so a block rejected as too short is unlocked too.
    if (locked != nullptr)
        data->Unlock();
    return FAILED(result) ? LogFailure("D3DObjLoadUserData::LoadMeshChildData", result) : S_OK;
}
