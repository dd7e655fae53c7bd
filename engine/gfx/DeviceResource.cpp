/*
 * Holds the four resource lists and the lock around their changes; the lists store plain pointers
 * without owning the objects, and the lock must be initialized before the first Add.
 */
#include "engine/gfx/DeviceResource.h"

#include <algorithm>

#include "engine/system/Lock.h"

CRITICAL_SECTION g_GraphicsLock;

ResourceList<D3DTexture> g_TextureList;
ResourceList<D3DSurface> g_SurfaceList;
ResourceList<D3DEffect> g_EffectList;
ResourceList<D3DPlane> g_PlaneList;

void DeviceResourceList::Add(DeviceResource* resource)
{
    ScopedLock lock(g_GraphicsLock);
    m_items.push_back(resource);
}

void DeviceResourceList::Remove(DeviceResource* resource)
{
    ScopedLock lock(g_GraphicsLock);
    const auto found = std::find(m_items.begin(), m_items.end(), resource);
    if (found != m_items.end())
        m_items.erase(found);
}
