/*
 * Shows a parsed X file through the D3DX file interfaces without copying its contents. File keeps
 * registered templates and parses data into a shared xfile::File, whose top-level objects
 * FileEnumObject hands out as FileData wrappers. Wrappers hold a plain reference to their object
 * together with a share of the whole file, so a child stays usable after its parent and the
 * enumerator are released. Templates must be registered before the data that needs them is parsed.
 */
#include "platform/d3dx9/XFileData.h"

#include <cstring>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Results.h"
#include "platform/win32/ComObject.h"

namespace {

class FileData final : public ComObject<ID3DXFileData> {
public:
    // A reference is resolved at once, so the name, type, data and children are those of the
    // object it names; only m_reference remembers how it was reached.
    FileData(std::shared_ptr<const xfile::File> file, const xfile::Object& object)
        : m_file(std::move(file)), m_object(object.Resolved()), m_reference(object.target != nullptr)
    {
    }

    HRESULT GetType(GUID* type) override
    {
        if (type == nullptr)
            return D3DERR_INVALIDCALL;
        *type = m_object.type->guid;
        return D3D_OK;
    }

    // Writes the name with its zero when it fits; size is the bytes needed.
    HRESULT GetName(char* name, SIZE_T* size) override
    {
        if (size == nullptr)
            return D3DERR_INVALIDCALL;
        // The terminating zero is counted, so "Body" needs 5. A null name asks for the size alone,
        // and a buffer that is too small fails with *size unchanged.
        const SIZE_T needed = m_object.name.size() + 1;
        if (name != nullptr) {
            if (*size < needed)
                return D3DERR_INVALIDCALL;
            std::memcpy(name, m_object.name.c_str(), needed);
        }
        *size = needed;
        return D3D_OK;
    }

    // Hands out a pointer into the parsed file, which stays valid as long as something holds that
    // file, not just until Unlock.
    HRESULT Lock(SIZE_T* size, const void** data) override
    {
        if (size == nullptr || data == nullptr)
            return D3DERR_INVALIDCALL;
        *size = m_object.data.size();
        *data = m_object.data.data();
        return D3D_OK;
    }

    // Lock takes nothing that would have to be given back.
    HRESULT Unlock() override { return D3D_OK; }

    HRESULT GetChildren(SIZE_T* count) override
    {
        if (count == nullptr)
            return D3DERR_INVALIDCALL;
        *count = m_object.children.size();
        return D3D_OK;
    }

    // A new wrapper is made on each call, so asking twice for one child gives two objects, each to
    // be released by the caller.
    HRESULT GetChild(SIZE_T index, ID3DXFileData** child) override
    {
        if (child == nullptr || index >= m_object.children.size())
            return D3DERR_INVALIDCALL;
        *child = WrapFileData(m_file, *m_object.children[index]);
        return D3D_OK;
    }

    BOOL IsReference() override { return m_reference; }

private:
    std::shared_ptr<const xfile::File> m_file;
    // Points into the tree owned by m_file and is valid only because that share is held beside it.
    const xfile::Object& m_object;
    bool m_reference;
};

// The root of the walk: its children are the objects at the top level of the file.
class FileEnumObject final : public ComObject<ID3DXFileEnumObject> {
public:
    explicit FileEnumObject(std::shared_ptr<const xfile::File> file) : m_file(std::move(file)) {}

    HRESULT GetChildren(SIZE_T* count) override
    {
        if (count == nullptr)
            return D3DERR_INVALIDCALL;
        *count = m_file->objects.size();
        return D3D_OK;
    }

    HRESULT GetChild(SIZE_T index, ID3DXFileData** child) override
    {
        if (child == nullptr || index >= m_file->objects.size())
            return D3DERR_INVALIDCALL;
        *child = WrapFileData(m_file, *m_file->objects[index]);
        return D3D_OK;
    }

private:
    std::shared_ptr<const xfile::File> m_file;
};

// The templates known to a file object: the standard ones first, then those
// registered; a file may declare more of its own.
class File final : public ComObject<ID3DXFile> {
public:
    // The templates go into the set kept by this object, so repeated calls add to what later
    // parses know.
    HRESULT RegisterTemplates(const void* data, SIZE_T size) override
    {
        std::string error;
        if (data == nullptr || !xfile::ParseTemplates(data, size, m_registered, error))
            return D3DXERR_INVALIDDATA;
        return D3D_OK;
    }

    HRESULT CreateEnumObject(const void* data, SIZE_T size, ID3DXFileEnumObject** enumObject) override
    {
        if (data == nullptr || enumObject == nullptr)
            return D3DERR_INVALIDCALL;
        auto file = std::make_shared<xfile::File>();
        std::string error;
        // The reason for a failed parse is dropped, and *enumObject is left as it was.
        if (!xfile::Parse(data, size, {&xfile::StandardTemplates(), &m_registered}, *file, error))
            return D3DXERR_INVALIDDATA;
        *enumObject = new FileEnumObject(std::move(file));
        return D3D_OK;
    }

private:
    xfile::TemplateSet m_registered;
};

} // namespace

// The object has to belong to the file passed with it, as that share is what keeps it alive.
ID3DXFileData* WrapFileData(std::shared_ptr<const xfile::File> file, const xfile::Object& object)
{
    return new FileData(std::move(file), object);
}

HRESULT D3DXFileCreate(ID3DXFile** file)
{
    if (file == nullptr)
        return D3DERR_INVALIDCALL;
    *file = new File;
    return D3D_OK;
}
