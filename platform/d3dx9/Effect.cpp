// ID3DXEffect over our effect files: each pass a shader program of the
// device layer; parameters sent as uniforms when a pass begins or changes
// are committed.
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/ShaderProgram.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/EffectFile.h"
#include "platform/win32/ComObject.h"

namespace platform::d3dx9 {
namespace {

using Value = std::vector<float>;

// A fixed block of zeroed bytes. The vector is not resized after construction, so the pointer
// handed out holds for as long as the buffer lives.
class Buffer final : public ComObject<ID3DXBuffer> {
public:
    explicit Buffer(DWORD size) : m_bytes(size) {}
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    std::vector<char> m_bytes;
};

// Shared parameters: one value per name for every effect made with the pool.
class EffectPool final : public ComObject<ID3DXEffectPool> {
public:
    // The pool's value of that name, made from the initial one when new.
    std::shared_ptr<Value> Shared(const std::string& name, const Value& initial)
    {
        std::shared_ptr<Value>& value = m_values[name];
        // A new name gives a null entry, which is filled here. An entry of another length is
        // replaced rather than resized, so that effects already holding the old vector keep the
        // length they were built with.
        if (value == nullptr || value->size() != initial.size())
            value = std::make_shared<Value>(initial);
        return value;
    }

private:
    std::unordered_map<std::string, std::shared_ptr<Value>> m_values;
};

// One effect parameter. Numbers of either kind live in the float vector; a parameter with a stage
// of 0 or more is a texture and uses the texture pointer instead.
struct Parameter {
    std::string name;
    bool integer;
    // For these the floats' storage carries bit patterns: SetValue copies bytes in, and
    // CommitChanges sends the same words as ints without converting them.
    bool raw;   // words sent as they are
    int stage; // textures only, else -1
    // Held by pointer so that effects of one pool can point at the same vector; a change through
    // one of them reaches the others at their next commit.
    std::shared_ptr<Value> value;
    // A counted reference. The struct does not release it itself; SetTexture, OnLostDevice and the
    // effect's destructor do.
    IDirect3DBaseTexture9* texture = nullptr;
};

// The type is tested before the cast, since only a two-dimensional texture has the level
// description from which the pool is read.
bool InDefaultPool(IDirect3DBaseTexture9* texture)
{
    D3DSURFACE_DESC desc{};
    return texture->GetType() == D3DRTYPE_TEXTURE &&
           SUCCEEDED(static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc)) && desc.Pool == D3DPOOL_DEFAULT;
}

struct Pass {
    std::string name;
    d3d9::IShaderProgram* program = nullptr;
    // Runs parallel to the effect's parameter list: entry i belongs to parameter i.
    std::vector<int> locations; // per parameter, -1 when the pass does not read it
};

struct Technique {
    std::string name;
    std::vector<Pass> passes;
};

class Effect final : public ComObject<ID3DXEffect> {
public:
    // The effect holds a reference to the device and, when there is one, to the pool, until its
    // destructor gives them back.
    Effect(IDirect3DDevice9* device, EffectPool* pool) : m_device(device), m_pool(pool)
    {
        m_device->AddRef();
        if (m_pool != nullptr)
            m_pool->AddRef();
    }

    // Parameters must be made before techniques, because each pass looks up its uniform locations
    // by walking the finished parameter list. Both lists stay unchanged afterwards; handles are
    // pointers into their name strings, and the current pass is a pointer into the technique list,
    // so growing either later would leave them dangling.
    HRESULT Build(const EffectFile& file, std::string* errors)
    {
        for (const EffectParameter& source : file.parameters) {
            Parameter parameter{source.name, source.integer, source.raw, source.stage, nullptr};
            // Only a parameter marked shared, in an effect with a pool, takes the pool's value,
            // which may already have been changed from the file's initial one. Any other gets a
            // vector of its own.
            parameter.value = source.shared && m_pool != nullptr ? m_pool->Shared(source.name, source.values)
                                                                 : std::make_shared<Value>(source.values);
            m_parameters.push_back(std::move(parameter));
        }
        for (const EffectTechnique& source : file.techniques) {
            Technique technique{source.name, {}};
            for (const EffectPass& pass : source.passes) {
                Pass made{pass.name, nullptr, {}};
                const HRESULT result = d3d9::CreateShaderProgram(m_device, pass.vertexSource.c_str(),
                                                                 pass.fragmentSource.c_str(), &made.program, errors);
                if (FAILED(result)) {
                    // Puts the place in front of the shader messages, so that the text starts with
                    // a line such as "technique T, pass P:".
                    errors->insert(0, "technique " + source.name + ", pass " + pass.name + ":\n");
                    return result;
                }
                for (const Parameter& parameter : m_parameters)
                    made.locations.push_back(made.program->GetUniformLocation(parameter.name.c_str()));
                technique.passes.push_back(std::move(made));
            }
            m_techniques.push_back(std::move(technique));
        }
        return D3D_OK;
    }


    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (device == nullptr)
            return D3DERR_INVALIDCALL;
        m_device->AddRef();
        *device = m_device;
        return D3D_OK;
    }

    HRESULT GetPool(ID3DXEffectPool** pool) override
    {
        if (pool == nullptr)
            return D3DERR_INVALIDCALL;
        // Without a pool the call still succeeds and writes null.
        if (m_pool != nullptr)
            m_pool->AddRef();
        *pool = m_pool;
        return D3D_OK;
    }

    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override
    {
        if (desc == nullptr)
            return D3DERR_INVALIDCALL;
        UINT passes = 0;
        for (const Technique& technique : m_techniques)
            passes += static_cast<UINT>(technique.passes.size());
        *desc = {nullptr, static_cast<UINT>(m_parameters.size()), static_cast<UINT>(m_techniques.size()),
                 passes * 2};
        return D3D_OK;
    }

    D3DXHANDLE GetParameterByName(D3DXHANDLE, const char* name) override
    {
        Parameter* parameter = Find(name);
        // The handle is the stored name itself, not the caller's string, so it stays valid as long
        // as the effect and lets Find match by pointer.
        return parameter != nullptr ? parameter->name.c_str() : nullptr;
    }

    D3DXHANDLE GetTechniqueByName(const char* name) override
    {
        const int index = FindTechnique(name);
        return index >= 0 ? m_techniques[static_cast<size_t>(index)].name.c_str() : nullptr;
    }

    D3DXHANDLE GetTechnique(UINT index) override
    {
        return index < m_techniques.size() ? m_techniques[index].name.c_str() : nullptr;
    }

    HRESULT SetTechnique(D3DXHANDLE technique) override
    {
        const int index = FindTechnique(technique);
        if (index < 0)
            return D3DERR_INVALIDCALL;
        // Only an index that was found is stored, so m_technique stays within the list whenever
        // the list is not empty. An unknown name leaves the current technique as it was.
        m_technique = static_cast<size_t>(index);
        return D3D_OK;
    }

    D3DXHANDLE GetCurrentTechnique() override
    {
        return m_techniques.empty() ? nullptr : m_techniques[m_technique].name.c_str();
    }

    HRESULT SetValue(D3DXHANDLE handle, const void* data, UINT bytes) override
    {
        Parameter* parameter = Find(handle);
        // Textures are refused, and so is data longer than the parameter. Shorter data is accepted
        // and leaves the remaining values as they were.
        if (parameter == nullptr || parameter->stage >= 0 || data == nullptr ||
            bytes > parameter->value->size() * sizeof(float))
            return D3DERR_INVALIDCALL;
        if (!parameter->integer || parameter->raw) {
            std::memcpy(parameter->value->data(), data, bytes);
            return D3D_OK;
        }
        // Integers are kept as floats and turned back in CommitChanges: the INTs 3 and 7, 8 bytes,
        // become 3.0 and 7.0. Whole numbers up to 16777216 in size survive this exactly. Bytes
        // that do not fill an INT at the end are ignored.
        for (UINT i = 0; i < bytes / sizeof(INT); ++i) {
            INT value;
            std::memcpy(&value, static_cast<const char*>(data) + i * sizeof(INT), sizeof value);
            (*parameter->value)[i] = static_cast<float>(value);
        }
        return D3D_OK;
    }

    HRESULT SetFloat(D3DXHANDLE parameter, float value) override { return SetFloatArray(parameter, &value, 1); }

    HRESULT GetFloat(D3DXHANDLE parameter, float* value) override { return GetFloatArray(parameter, value, 1); }

    // The common path of the float, int, bool, vector and matrix setters, so the refusal of
    // textures, unknown names and too many values applies to them all. Fewer values than the
    // parameter has change only its first ones.
    HRESULT SetFloatArray(D3DXHANDLE handle, const float* values, UINT count) override
    {
        Parameter* parameter = Find(handle);
        if (parameter == nullptr || parameter->stage >= 0 || values == nullptr ||
            count > parameter->value->size())
            return D3DERR_INVALIDCALL;
        std::copy(values, values + count, parameter->value->begin());
        return D3D_OK;
    }

    HRESULT GetFloatArray(D3DXHANDLE handle, float* values, UINT count) override
    {
        Parameter* parameter = Find(handle);
        if (parameter == nullptr || parameter->stage >= 0 || values == nullptr ||
            count > parameter->value->size())
            return D3DERR_INVALIDCALL;
        std::copy(parameter->value->begin(), parameter->value->begin() + count, values);
        return D3D_OK;
    }

    HRESULT SetInt(D3DXHANDLE parameter, INT value) override
    {
        // The store is float for integers too; CommitChanges casts back.
        const float asFloat = static_cast<float>(value);
        return SetFloatArray(parameter, &asFloat, 1);
    }

    HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override { return SetInt(parameter, value ? 1 : 0); }

    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override
    {
        Parameter* found = Find(parameter);
        if (vector == nullptr || found == nullptr)
            return D3DERR_INVALIDCALL;
        // Clipped to the parameter's size, because SetFloatArray refuses a count that is too
        // large: a three-float parameter takes x, y and z and drops w.
        const UINT count = found->value->size() < 4 ? static_cast<UINT>(found->value->size()) : 4;
        return SetFloatArray(parameter, &vector->x, count);
    }

    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override
    {
        // The 16 values go in row by row without transposing; a parameter with fewer than 16
        // values is refused.
        return matrix != nullptr ? SetFloatArray(parameter, &matrix->m[0][0], 16) : D3DERR_INVALIDCALL;
    }

    HRESULT SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture) override
    {
        Parameter* parameter = Find(handle);
        if (parameter == nullptr || parameter->stage < 0)
            return D3DERR_INVALIDCALL;
        // The new texture is referenced before the old one is released, so that setting the same
        // texture again cannot destroy it in between. Null simply clears the parameter. The device
        // sees the change at the next commit.
        if (texture != nullptr)
            texture->AddRef();
        if (parameter->texture != nullptr)
            parameter->texture->Release();
        parameter->texture = texture;
        return D3D_OK;
    }

    HRESULT Begin(UINT* passes, DWORD) override
    {
        if (m_techniques.empty())
            return D3DERR_INVALIDCALL;
        // Only reports how many passes there are; no device state changes until BeginPass.
        if (passes != nullptr)
            *passes = static_cast<UINT>(m_techniques[m_technique].passes.size());
        return D3D_OK;
    }

    HRESULT BeginPass(UINT pass) override
    {
        if (m_techniques.empty() || pass >= m_techniques[m_technique].passes.size())
            return D3DERR_INVALIDCALL;
        // Must be set before CommitChanges, which sends to the current pass and refuses to run
        // without one.
        m_pass = &m_techniques[m_technique].passes[pass];
        const HRESULT result = d3d9::SetShaderProgram(m_device, m_pass->program);
        return FAILED(result) ? result : CommitChanges();
    }

    HRESULT CommitChanges() override
    {
        if (m_pass == nullptr)
            return D3DERR_INVALIDCALL;
        // Every parameter is sent on each commit, with no record of what changed. That is also how
        // a value changed through another effect of the same pool gets here.
        for (size_t i = 0; i < m_parameters.size(); ++i) {
            const Parameter& parameter = m_parameters[i];
            const int location = m_pass->locations[i];
            // Bound before the location test, so a texture goes to its stage even when this pass
            // has no uniform of that name. A null texture clears the stage.
            if (parameter.stage >= 0)
                m_device->SetTexture(static_cast<DWORD>(parameter.stage), parameter.texture);
            if (location < 0)
                continue;
            if (parameter.stage >= 0) {
                // The sampler uniform receives the stage number, not the texture.
                m_pass->program->SetInts(location, &parameter.stage, 1);
            } else if (parameter.raw) {
                // Tested before integer, so a raw parameter sends all its words with their bits
                // unchanged.
                m_pass->program->SetInts(location, reinterpret_cast<const int*>(parameter.value->data()),
                                         static_cast<UINT>(parameter.value->size()));
            } else if (parameter.integer) {
                // An integer parameter sends only its first value.
                const int value = static_cast<int>((*parameter.value)[0]);
                m_pass->program->SetInts(location, &value, 1);
            } else {
                m_pass->program->SetFloats(location, parameter.value->data(),
                                           static_cast<UINT>(parameter.value->size()));
            }
        }
        return D3D_OK;
    }

    HRESULT EndPass() override
    {
        // From here CommitChanges is refused until the next BeginPass. The program stays set on
        // the device until another pass or End replaces it.
        m_pass = nullptr;
        return D3D_OK;
    }

    HRESULT End() override
    {
        m_pass = nullptr;
        return d3d9::SetShaderProgram(m_device, nullptr);
    }

    // Programs and values live through a reset, but a texture of the default
    // pool must be gone before the device can be reset: the effect lets go
    // of those its parameters hold (their users set them for each pass).
    HRESULT OnLostDevice() override
    {
        for (Parameter& parameter : m_parameters) {
            if (parameter.texture != nullptr && InDefaultPool(parameter.texture)) {
                parameter.texture->Release();
                // Cleared so that neither a later SetTexture nor the destructor releases it again.
                // Until a new texture is set, a commit binds null to the stage.
                parameter.texture = nullptr;
            }
        }
        return D3D_OK;
    }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    ~Effect() override
    {
        for (Parameter& parameter : m_parameters) {
            if (parameter.texture != nullptr)
                parameter.texture->Release();
        }
        for (Technique& technique : m_techniques) {
            for (Pass& pass : technique.passes) {
                if (pass.program != nullptr)
                    pass.program->Release();
            }
        }
        if (m_pool != nullptr)
            m_pool->Release();
        // The device goes last, after the textures and programs that were used with it.
        m_device->Release();
    }

    // A handle is one of our names, or any name.
    Parameter* Find(D3DXHANDLE handle)
    {
        if (handle == nullptr)
            return nullptr;
        for (Parameter& parameter : m_parameters) {
            // Comparing pointers settles a handle from GetParameterByName without reading the
            // text; any other string is compared by content. The first match wins.
            if (parameter.name.c_str() == handle || parameter.name == handle)
                return &parameter;
        }
        return nullptr;
    }

    int FindTechnique(D3DXHANDLE handle) const
    {
        if (handle == nullptr)
            return -1;
        for (size_t i = 0; i < m_techniques.size(); ++i) {
            if (m_techniques[i].name.c_str() == handle || m_techniques[i].name == handle)
                return static_cast<int>(i);
        }
        return -1;
    }

    IDirect3DDevice9* m_device;
    EffectPool* m_pool;
    std::vector<Parameter> m_parameters;
    std::vector<Technique> m_techniques;
    // The first technique is current until SetTechnique chooses another.
    size_t m_technique = 0;
    // Points into m_techniques between BeginPass and EndPass or End; null otherwise, which is how
    // CommitChanges knows that no pass is open.
    Pass* m_pass = nullptr;
};

// The message as a buffer holding it with its terminating NUL.
void ReportErrors(const std::string& message, ID3DXBuffer** errors)
{
    // A caller who passed no place for errors gets only the result code. The size counts the NUL,
    // so a message of 10 characters makes a buffer of 11 bytes.
    if (errors == nullptr || FAILED(D3DXCreateBuffer(static_cast<DWORD>(message.size() + 1), errors)))
        return;
    std::memcpy((*errors)->GetBufferPointer(), message.c_str(), message.size() + 1);
}

} // namespace
} // namespace platform::d3dx9

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = new platform::d3dx9::Buffer(size);
    return D3D_OK;
}

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool)
{
    if (pool == nullptr)
        return D3DERR_INVALIDCALL;
    *pool = new platform::d3dx9::EffectPool();
    return D3D_OK;
}

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size, const D3DXMACRO*, ID3DXInclude*,
                         DWORD, ID3DXEffectPool* pool, ID3DXEffect** effect, ID3DXBuffer** errors)
{
    using namespace platform::d3dx9;
    // Both outputs are cleared early, so a caller who finds a buffer in errors knows that it came
    // from this call.
    if (errors != nullptr)
        *errors = nullptr;
    if (device == nullptr || data == nullptr || effect == nullptr)
        return D3DERR_INVALIDCALL;
    *effect = nullptr;
    EffectFile file;
    std::string message;
    // The text is bounded by size and needs no terminating NUL. The macros, the include handler
    // and the flags are not used.
    if (!ParseEffectFile(std::string_view(static_cast<const char*>(data), size), &file, &message)) {
        ReportErrors(message, errors);
        return D3DXERR_INVALIDDATA;
    }
    // The cast requires a pool made by D3DXCreateEffectPool; null is allowed and gives each
    // parameter its own value.
    auto* made = new Effect(device, static_cast<EffectPool*>(pool));
    const HRESULT result = made->Build(file, &message);
    if (FAILED(result)) {
        // The effect was never handed out, so this reference is given up here and the caller keeps
        // a null effect along with the message.
        made->Release();
        ReportErrors(message, errors);
        return result;
    }
    *effect = made;
    return D3D_OK;
}
