/*
 * Shares fonts between callers that ask for the same description, and lists the live ones so that
 * they can be counted or released together. D3D_CreateFont either adds a reference to a match or
 * builds a new font, which RemoveFromFontCache later takes out of the list.
 */
#include "engine/gfx/FontCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Lock.h"

namespace {

struct FontCacheList {
    FontCacheList() { InitializeCriticalSection(&lock); }
    ~FontCacheList() { DeleteCriticalSection(&lock); }

    CRITICAL_SECTION lock;
    std::vector<D3DFont*> fonts;
};

FontCacheList& Cache()
{
    static FontCacheList cache;
    return cache;
}

} // namespace

HRESULT D3D_CreateFont(D3DFont** out, const LOGFONTA* font, int cellTextureSize, DWORD flags)
{
    if (out == nullptr || font == nullptr)
        return E_INVALIDARG;
    // Fonts keep their description with a width of 0 made explicit; the
    // request is compared the same way, so that asking twice shares.
    LOGFONTA key = *font;
    // A height of 20 with width 0 is looked up as width 10.
    if (key.lfWidth == 0)
        key.lfWidth = key.lfHeight / 2;
    FontCacheList& cache = Cache();
    ScopedLock lock(cache.lock);
    for (D3DFont* cached : cache.fonts) {
        if (std::memcmp(&cached->m_font, &key, sizeof key) != 0)
            continue;
        // A font without a glyph texture matches any cell size.
        if (cached->m_glyphTexture != nullptr && cached->m_glyphTexture->m_width != cellTextureSize)
            continue;
        ++cached->m_refCount;
        *out = cached;
        return S_OK;
    }
    *out = nullptr;
    D3DFont* made = new (std::nothrow) D3DFont;
    if (made == nullptr)
        return E_OUTOFMEMORY;
    // Listed before Create, so a failed font leaves the list through its destructor when Release
    // drops the last reference; that re-enters the lock, which a critical section allows its
    // owning thread.
    cache.fonts.push_back(made);
    const HRESULT result = made->Create(font, cellTextureSize, flags);
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *out = made;
    return S_OK;
}

void RemoveFromFontCache(D3DFont* font)
{
    FontCacheList& cache = Cache();
    ScopedLock lock(cache.lock);
    std::erase(cache.fonts, font);
}

void ReleaseAllFonts()
{
    FontCacheList& cache = Cache();
    ScopedLock lock(cache.lock);
    // Each pass drops one reference, so a font shared three times stays at the front for three
    // passes.
    while (!cache.fonts.empty())
        cache.fonts.front()->Release();
}

int GetFontCount()
{
    FontCacheList& cache = Cache();
    ScopedLock lock(cache.lock);
    return static_cast<int>(cache.fonts.size());
}
