/*
 * Builds the layers the list holds: colour fields, pictures, copies, captures and sprites. Each
 * creator first releases the layers of the requested name, so a name is replaced and the old layer
 * is gone even if the new one then fails. Planes are built completely before Append enters them in
 * the list, which takes over their single reference; a plane that fails earlier is released and
 * never seen by the list. Captures and the back buffer copy share Stretch, which fills just the
 * used part of a texture.
 */
#include "script/story/layers/LayerCreate.h"

#include <new>

#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Sprite.h"
#include "script/story/StoryScene.h"
#include "core/ScreenLayout.h"

namespace {

constexpr float kLayerDepth = 0.1f;

// A strip of two triangles over (0, 0)-(w, h), texels (0, 0)-(u, v).
HRESULT MakeQuad(CLayer& layer, float w, float h, float u, float v)
{
    PlaneVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].x = (i & 1) != 0 ? w : 0.0f;
        quad[i].y = (i & 2) != 0 ? h : 0.0f;
        quad[i].z = kLayerDepth;
        quad[i].color = layer.m_color;
        quad[i].u = (i & 1) != 0 ? u : 0.0f;
        quad[i].v = (i & 2) != 0 ? v : 0.0f;
    }
    return layer.CreateVB(D3DPT_TRIANGLESTRIP, quad, 4, 0, D3DPOOL_SYSTEMMEM);
}

// The list entry adopts the reference the layer was created with; no other is added, and the
// caller must not release it afterwards.
void Append(int kind, const char* name, int priority, CLayer* layer)
{
    layer->SetName(name);
    g_LayerList.emplace_back(kind, priority, name, layer, nullptr);
}

// For a layer not yet appended: drops its only reference, which frees it, and passes the error on.
HRESULT Fail(CLayer* layer, HRESULT result)
{
    layer->Release();
    return result;
}

void CopyPicture(CLayer& layer, const CLayer& source)
{
    // Shares the source's texture instead of copying its pixels, so a later _patch on either layer
    // shows in both.
    layer.SetTexture(source.m_texture);
    layer.m_width = source.m_width;
    layer.m_height = source.m_height;
    layer.m_pivotX = source.m_pivotX;
    layer.m_pivotY = source.m_pivotY;
    layer.m_x = source.m_x;
    layer.m_y = source.m_y;
    // Depth is not taken over from the source, nor are its queued steps, which the copy starts
    // without.
    layer.m_z = 0.0f;
    layer.m_scaleX = source.m_scaleX;
    layer.m_scaleY = source.m_scaleY;
    layer.m_rotation = source.m_rotation;
    layer.m_color = source.m_color;
    layer.m_textureFilter = source.m_textureFilter;
    layer.m_sourceBlend = source.m_sourceBlend;
    layer.m_destBlend = source.m_destBlend;
    layer.m_factorX = source.m_factorX;
    layer.m_factorY = source.m_factorY;
    layer.m_shakeX = source.m_shakeX;
    layer.m_shakeY = source.m_shakeY;
    layer.m_baseX = source.m_baseX;
    layer.m_baseY = source.m_baseY;
    layer.m_shakeTimer = source.m_shakeTimer;
    layer.m_scrollX = source.m_scrollX;
    layer.m_scrollY = source.m_scrollY;
}

HRESULT LoadPicture(CLayer& layer, const char* path, int kind, float factorX, float factorY)
{
    D3DTexture* texture = nullptr;
    const HRESULT result = D3D_LoadTexture(MakeDataPath(kAssetPicture, path), &texture, 0, 0, D3DFMT_UNKNOWN,
                                           D3DPOOL_MANAGED, D3DX_FILTER_NONE, 0);
    if (FAILED(result))
        return result;
    layer.SetTexture(texture);
    // The layer keeps its own reference, and that is what makes the texture still usable below.
    texture->Release();
    const int w = texture->m_usedWidth;
    const int h = texture->m_usedHeight;
    layer.m_width = w;
    layer.m_height = h;
    layer.m_pivotX = w / 2.0f;
    if (kind == kLayerStand)
        layer.m_pivotY = static_cast<float>(h < 600 ? h : h - (h - 600) / 2);
    else
        layer.m_pivotY = h / 2.0f;
    layer.m_x = layer.m_baseX = static_cast<float>(w / 2 + g_ScreenRect.left);
    layer.m_y = layer.m_baseY = static_cast<float>(h / 2 + g_ScreenRect.top);
    const float scale = kind == kLayerStand ? 1.0f : static_cast<float>(g_ScreenScale);
    layer.m_factorX = factorX;
    layer.m_factorY = factorY;
    // The texture may be larger than the picture, so the texels end where the picture does: 800
    // used of 1024 gives 0.78125 with a factor of 1.
    return MakeQuad(layer, w * factorX * scale, h * factorY * scale,
                    static_cast<float>(w) / static_cast<float>(texture->m_width) * factorX,
                    static_cast<float>(h) / static_cast<float>(texture->m_height) * factorY);
}

// Level 0 of the named picture layer's texture, or the back buffer; null
// when the named layer or its texture does not exist.
IDirect3DSurface9* CaptureSource(IDirect3DDevice9* device, const char* sourceName)
{
    // Both ways of getting a surface add a reference, which the caller has to release.
    IDirect3DSurface9* surface = nullptr;
    if (sourceName == nullptr) {
        if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)))
            return nullptr;
        return surface;
    }
    const CLayer* source = FindLayer(sourceName);
    if (source == nullptr || source->m_texture == nullptr || source->m_texture->m_texture == nullptr ||
        FAILED(source->m_texture->m_texture->GetSurfaceLevel(0, &surface)))
        return nullptr;
    return surface;
}

// Copies the whole source onto the used area of the target's top level. The target must already
// have a texture, else the result is E_FAIL.
HRESULT Stretch(IDirect3DDevice9* device, IDirect3DSurface9* source, D3DTexture* target, D3DTEXTUREFILTERTYPE filter)
{
    IDirect3DSurface9* level = nullptr;
    HRESULT result = target != nullptr && target->m_texture != nullptr ? target->m_texture->GetSurfaceLevel(0, &level)
                                                                       : E_FAIL;
    if (SUCCEEDED(result)) {
        D3DSURFACE_DESC desc{};
        level->GetDesc(&desc);
        const RECT whole{0, 0, static_cast<LONG>(target->m_usedWidth), static_cast<LONG>(target->m_usedHeight)};
        // A rectangle is passed only when the used area is smaller than the surface, such as 800 x
        // 600 in 1024 x 1024. Otherwise, or when no used size is known, null fills the whole
        // level.
        const bool used = target->m_usedWidth > 0 && target->m_usedHeight > 0 &&
                          (static_cast<UINT>(whole.right) != desc.Width || static_cast<UINT>(whole.bottom) != desc.Height);
        result = device->StretchRect(source, nullptr, level, used ? &whole : nullptr, filter);
        level->Release();
    }
    return result;
}

// Gives null instead of throwing when memory runs out, so the creators can answer with an HRESULT.
CLayer* NewLayer() { return new (std::nothrow) CLayer(); }

} // namespace

HRESULT CreateColorLayer(D3DCOLOR color, const char* name, int priority, float width, float height)
{
    if (name == nullptr)
        name = "BG";
    ReleaseLayers(name);
    CLayer* layer = NewLayer();
    if (layer == nullptr)
        return E_OUTOFMEMORY;
    const float scale = static_cast<float>(g_ScreenScale);
    layer->m_color = color;
    // A colour field needs no texture, so all texels are 0. At a scale of 1.5 a width of 800
    // becomes 1200 pixels.
    const HRESULT result = MakeQuad(*layer, width * scale, height * scale, 0.0f, 0.0f);
    if (FAILED(result))
        return Fail(layer, result);
    layer->m_x = layer->m_baseX = static_cast<float>(g_ScreenRect.left);
    layer->m_y = layer->m_baseY = static_cast<float>(g_ScreenRect.top);
    Append(kLayerPicture, name, priority, layer);
    return D3D_OK;
}

HRESULT CreatePictureLayer(const char* path, int kind, const char* name, int priority, float factorX, float factorY)
{
    if (name == nullptr)
        name = "BG";
    ReleaseLayers(name);
    if (path == nullptr)
        return E_INVALIDARG;
    // Looked up after the release above, so the pointer cannot be to a layer that was just freed.
    // Only planes can be copied this way; the name of a sprite layer counts as missing.
    const CLayer* source = path[0] == '#' ? FindLayer(path + 1) : nullptr;
    if (path[0] == '#' && source == nullptr)
        return kLayerSourceMissing;
    CLayer* layer = NewLayer();
    if (layer == nullptr)
        return E_OUTOFMEMORY;
    HRESULT result = D3D_OK;
    if (source != nullptr) {
        CopyPicture(*layer, *source);
        // The copy gets a vertex buffer of its own from the source's vertices, so its geometry can
        // change independently.
        result = layer->CreateVB(source->m_primitiveType, source->m_vertices.data(),
                                 static_cast<int>(source->m_vertices.size()), 0, D3DPOOL_SYSTEMMEM);
    } else {
        result = LoadPicture(*layer, path, kind, factorX, factorY);
    }
    if (FAILED(result))
        return Fail(layer, result);
    Append(kind, name, priority, layer);
    return D3D_OK;
}

HRESULT CaptureLayer(const char* name, const char* sourceName, int priority, float factor)
{
    if (name == nullptr)
        name = "BG";
    ReleaseLayers(name);
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return E_FAIL;
    IDirect3DSurface9* source = CaptureSource(device, sourceName);
    // Tells a named layer that is absent or has no texture apart from a back buffer that could not
    // be had.
    if (source == nullptr)
        return sourceName != nullptr ? kLayerSourceMissing : E_FAIL;
    CLayer* layer = NewLayer();
    // From here failures are carried in result instead of returning, so that the source surface is
    // released on every path.
    HRESULT result = layer != nullptr ? D3D_OK : E_OUTOFMEMORY;
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(result))
        result = source->GetDesc(&desc);
    // A factor of 0.5 on 800 x 600 gives 400 x 300. If the description failed, desc is still zero
    // and so are both sizes.
    const UINT width = static_cast<UINT>(desc.Width * factor);
    const UINT height = static_cast<UINT>(desc.Height * factor);
    if (SUCCEEDED(result))
        result = width > 0 && height > 0 ? layer->CreateTexture(width, height, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN,
                                                                D3DPOOL_DEFAULT)
                                         : E_INVALIDARG;
    if (SUCCEEDED(result))
        result = Stretch(device, source, layer->m_texture, factor == 1.0f ? D3DTEXF_POINT : D3DTEXF_LINEAR);
    source->Release();
    if (FAILED(result)) {
        if (layer != nullptr)
            layer->Release();
        return result;
    }
    layer->m_width = static_cast<int>(width);
    layer->m_height = static_cast<int>(height);
    layer->m_texture->m_name = name;
    layer->m_pivotX = width / 2.0f;
    layer->m_pivotY = height / 2.0f;
    // The pivot is the middle of the picture, so this centres the capture on the screen rectangle:
    // 0 to 800 gives 400.
    layer->m_x = layer->m_baseX = (g_ScreenRect.left + g_ScreenRect.right) / 2.0f;
    layer->m_y = layer->m_baseY = (g_ScreenRect.top + g_ScreenRect.bottom) / 2.0f;
    layer->m_captured = 1;
    layer->m_flags |= D3DPlane::kPositionDirty;
    Append(kLayerPicture, name, priority, layer);
    return D3D_OK;
}

LayerSprite* CreateSpriteLayer(const char* file, const char* name, int priority)
{
    ReleaseLayers(name);
    ISprite* sprite = nullptr;
    if (file != nullptr && file[0] == '#') {
        // "#NAME" clones the sprite of an existing sprite layer; picture layers have none and give
        // null. As with pictures, the search follows the release.
        const LayerSprite* source = FindLayerSprite(file + 1);
        sprite = source != nullptr ? CloneSprite(source->sprite) : nullptr;
    } else if (file != nullptr) {
        sprite = CreateSpriteInstance(file);
    }
    if (sprite == nullptr)
        return nullptr;
    auto* layer = new LayerSprite;
    layer->sprite = sprite;
    layer->name = name != nullptr ? name : "";
    sprite->m_scaleX = sprite->m_scaleY = static_cast<float>(g_ScreenScale);
    sprite->m_filter = g_ScreenScale == 1.0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    // The entry owns the layer sprite from here on. The pointer returned is only borrowed and is
    // valid until the entry leaves the list.
    g_LayerList.emplace_back(kLayerSprite, priority, layer->name, nullptr, layer);
    return layer;
}

// Refreshes a plane that already has a texture, without creating a layer or touching the list. A
// null plane or a missing device gives E_FAIL.
HRESULT CopyBackBufferToPlane(D3DPlane* plane, D3DTEXTUREFILTERTYPE filter)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT result = device != nullptr && plane != nullptr ? device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO,
                                                                                   &backBuffer)
                                                           : E_FAIL;
    if (SUCCEEDED(result)) {
        result = Stretch(device, backBuffer, plane->m_texture, filter);
        backBuffer->Release();
    }
    return result;
}
