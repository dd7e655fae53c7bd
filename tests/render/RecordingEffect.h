// An effect without shaders for tests of code that feeds one: it keeps
// every value set by name as bytes, the textures, the technique and the
// Begin, BeginPass and End calls.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/d3dx9/D3DX9Effect.h"

class RecordingEffect final : public ID3DXEffect {
public:
    ULONG AddRef() override { return ++m_references; }
    // Only counts down. The object is not deleted at zero, so its records can still be read after
    // the last Release and whoever created it ends its life.
    ULONG Release() override { return --m_references; }

    HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
    HRESULT GetPool(ID3DXEffectPool**) override { return D3DERR_INVALIDCALL; }
    HRESULT GetDesc(D3DXEFFECT_DESC*) override { return D3DERR_INVALIDCALL; }
    // The name itself serves as the handle, so a caller that looks a handle up first and one that
    // passes the name directly reach the same map entry.
    D3DXHANDLE GetParameterByName(D3DXHANDLE, const char* name) override { return name; }
    D3DXHANDLE GetTechniqueByName(const char* name) override { return name; }
    D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
    HRESULT SetTechnique(D3DXHANDLE technique) override
    {
        // A std::string cannot be assigned a null pointer, so a null handle is stored as an empty
        // name.
        this->technique = technique != nullptr ? technique : "";
        return D3D_OK;
    }
    D3DXHANDLE GetCurrentTechnique() override { return technique.c_str(); }

    HRESULT SetValue(D3DXHANDLE name, const void* data, UINT bytes) override
    {
        const auto* begin = static_cast<const uint8_t*>(data);
        // Copies the bytes, so the caller's data may go out of scope, and replaces an earlier
        // value under that name together with its size. The typed setters end up here; SetFloat,
        // for one, stores 4 bytes.
        values[name].assign(begin, begin + bytes);
        return D3D_OK;
    }
    HRESULT SetFloat(D3DXHANDLE name, float value) override { return SetValue(name, &value, sizeof(value)); }
    HRESULT GetFloat(D3DXHANDLE, float*) override { return D3DERR_INVALIDCALL; }
    HRESULT SetFloatArray(D3DXHANDLE name, const float* data, UINT count) override
    {
        return SetValue(name, data, count * sizeof(float));
    }
    HRESULT GetFloatArray(D3DXHANDLE, float*, UINT) override { return D3DERR_INVALIDCALL; }
    HRESULT SetInt(D3DXHANDLE name, INT value) override { return SetValue(name, &value, sizeof(value)); }
    HRESULT SetBool(D3DXHANDLE name, BOOL value) override { return SetValue(name, &value, sizeof(value)); }
    HRESULT SetVector(D3DXHANDLE name, const D3DXVECTOR4* vector) override
    {
        return SetValue(name, vector, sizeof(*vector));
    }
    HRESULT SetMatrix(D3DXHANDLE name, const D3DXMATRIX* matrix) override
    {
        return SetValue(name, matrix, sizeof(*matrix));
    }
    HRESULT SetTexture(D3DXHANDLE name, IDirect3DBaseTexture9* texture) override
    {
        // Keeps the bare pointer without taking a reference. A null texture still makes an entry,
        // so Has() is then true.
        textures[name] = texture;
        return D3D_OK;
    }

    HRESULT Begin(UINT* passes, DWORD) override
    {
        // One pass is reported, so a caller that loops over the passes leaves Begin, BeginPass,
        // EndPass, End in calls.
        calls.push_back("Begin");
        *passes = 1;
        return D3D_OK;
    }
    HRESULT BeginPass(UINT) override
    {
        calls.push_back("BeginPass");
        return D3D_OK;
    }
    HRESULT CommitChanges() override { return D3D_OK; }
    HRESULT EndPass() override
    {
        calls.push_back("EndPass");
        return D3D_OK;
    }
    HRESULT End() override
    {
        calls.push_back("End");
        return D3D_OK;
    }
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

    // The value set under the name, as T (zeros when never set).
    template <class T>
    T Value(const std::string& name) const
    {
        T value{};
        const auto found = values.find(name);
        // Copies the smaller of the two sizes: a float read from a stored vector gives its first
        // component, and a 16-byte T read from a 4-byte value keeps its last 12 bytes as
        // initialised.
        if (found != values.end())
            std::memcpy(&value, found->second.data(), std::min(sizeof(T), found->second.size()));
        return value;
    }
    bool Has(const std::string& name) const { return values.count(name) > 0 || textures.count(name) > 0; }

    std::map<std::string, std::vector<uint8_t>> values;
    std::map<std::string, IDirect3DBaseTexture9*> textures;
    std::string technique;
    std::vector<std::string> calls;

private:
    ULONG m_references = 1;
};
