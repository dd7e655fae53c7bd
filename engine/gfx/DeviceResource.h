// The resource registry: graphics objects that must give up their device
// objects when the device is reset and make them again afterwards. Textures,
// surfaces, effects and planes each keep a list, in creation order; an
// object adds itself in its constructor and removes itself in its
// destructor, under g_GraphicsLock.
#pragma once

#include <vector>

#include "platform/win32/Sync.h"

// Guards the lists, the current effect, the resource report and the whole of
// a device reset.
extern CRITICAL_SECTION g_GraphicsLock;

class DeviceResource {
public:
    // Release phase of a reset: drop what lives in the default pool.
    virtual void OnLostDevice() = 0;
    // Restore phase: make it again. A failure stops the restore; the frame
    // tick resets again on a later frame.
    virtual HRESULT OnResetDevice() = 0;
    // The object's line of the resource report (D3D_LogResources).
    virtual void LogReportLine() const = 0;

protected:
    ~DeviceResource() = default;
};

class DeviceResourceList {
public:
    void Add(DeviceResource* resource);
    void Remove(DeviceResource* resource);
    int Count() const { return static_cast<int>(m_items.size()); }
    DeviceResource* At(int index) const { return m_items[index]; }

private:
    std::vector<DeviceResource*> m_items;
};

// A list of one kind; T derives from DeviceResource.
template <class T>
class ResourceList : public DeviceResourceList {
public:
    T* operator[](int index) const { return static_cast<T*>(At(index)); }
};

class D3DTexture;
class D3DSurface;
class D3DEffect;
class D3DPlane;

extern ResourceList<D3DTexture> g_TextureList;
extern ResourceList<D3DSurface> g_SurfaceList;
extern ResourceList<D3DEffect> g_EffectList;
extern ResourceList<D3DPlane> g_PlaneList;
