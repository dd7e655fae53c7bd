// The minimap textures and the floor's flat drawing: screen quads, floor
// quads and the grid lines between floor tiles.
#include <vector>

#include "core/ScreenLayout.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/floor/TexelCanvas.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DTexture.h"

// Paints the floor's layout into a picture texture, lays it on the screen through a fog mask, and
// draws flat markers and tile borders. DrawMinimap draws nothing until BuildMinimap has made both
// textures. It records the scale and placement it used, and DrawMinimapCell reads them back, so
// cells line up with the last minimap drawn and have to come after it. The grid lines work apart
// from this: BuildGridLines replaces the contents of this one list, which all maps share, and
// DrawGridLines sends it to the device in one call.
std::vector<GridLineVertex> g_GridLines;

namespace {

constexpr D3DCOLOR kMinimapFloor = 0xFF0000FF;
constexpr D3DCOLOR kMinimapEdge = 0xFFC0C0C0;

// The member order is fixed by Direct3D for the format below: position, normal, colour, texture
// coordinates.
struct FloorVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kFloorFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// DrawGridLines sends GridLineVertex data under kFloorFvf, so the two layouts must stay alike: six
// floats, a 4-byte colour and two floats, 24 + 4 + 8 = 36 bytes.
static_assert(sizeof(GridLineVertex) == sizeof(FloorVertex) && sizeof(FloorVertex) == 36);

using MinimapCanvas = TexelCanvas<uint16_t, D3DFMT_A4R4G4B4>;

// Each channel rounded to four bits, as the device stores a fill's colour.
constexpr uint16_t ToA4R4G4B4(D3DCOLOR color)
{
    uint16_t texel = 0;
    // Works from the top byte down, so alpha ends in the highest four bits. Adding 127 before the
    // division rounds to the nearest step: 0xC0 gives (192 * 15 + 127) / 255 = 11, and the edge
    // colour becomes 0xFBBB.
    for (int shift = 24; shift >= 0; shift -= 8)
        texel = static_cast<uint16_t>((texel << 4) | ((((color >> shift) & 0xFF) * 15 + 127) / 255));
    return texel;
}

constexpr uint16_t kFloorTexel = ToA4R4G4B4(kMinimapFloor);
constexpr uint16_t kEdgeTexel = ToA4R4G4B4(kMinimapEdge);

} // namespace

RogueMap::~RogueMap() { ReleaseTextures(); }

void RogueMap::ReleaseTextures()
{
    if (mapTexture != nullptr)
        mapTexture->Release();
    if (maskTexture != nullptr)
        maskTexture->Release();
    // Cleared so that a later call, such as the destructor's after a failed build, does not
    // release them twice.
    mapTexture = maskTexture = nullptr;
}

bool RogueMap::BuildMinimap(int pixels)
{
    // Released before the checks, so a failed build does not leave the former floor's picture
    // behind.
    ReleaseTextures();
    pixelsPerTile = pixels;
    if (pixels < 1 || tileWidth < 1 || tileHeight < 1)
        return false;
    const UINT textureWidth = static_cast<UINT>(pixels * tileWidth);
    const UINT textureHeight = static_cast<UINT>(pixels * tileHeight);
    if (FAILED(D3D_CreateTexture(&mapTexture, textureWidth, textureHeight, D3DUSAGE_RENDERTARGET, D3DFMT_A4R4G4B4,
                                 D3DPOOL_DEFAULT)))
        return false;
    if (FAILED(D3D_CreateTexture(&maskTexture, textureWidth, textureHeight, D3DUSAGE_RENDERTARGET, D3DFMT_A8,
                                 D3DPOOL_DEFAULT))) {
        ReleaseTextures();
        return false;
    }
    // Alpha 0 everywhere hides the whole map; RestoreReveal at the end opens the tiles already
    // seen.
    maskTexture->ColorFill(nullptr, 0);
    MinimapCanvas canvas(static_cast<UINT>(mapTexture->m_width), static_cast<UINT>(mapTexture->m_height));
    const int p = pixels;
    for (int y = 0; y < tileHeight; ++y) {
        for (int x = 0; x < tileWidth; ++x) {
            const int left = p * x, top = p * y, right = left + p, bottom = top + p;
            if (IsFloor(x, y)) {
                canvas.Fill(left, top, right, bottom, kFloorTexel);
                continue;
            }
            // A wall draws a line on each side that faces floor.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || !IsFloor(x + dx, y + dy))
                        continue;
                    // The strip is one texel thick on the side of the neighbour and as long as the
                    // tile along the other axis; a diagonal neighbour gives a single corner texel.
                    // With p = 4, tile (2, 1) spans 8 to 12 by 4 to 8, and floor to its east
                    // paints 11 to 12 by 4 to 8.
                    const int l = dx < 0 ? left : dx > 0 ? right - 1 : left;
                    const int r = dx < 0 ? left + 1 : dx > 0 ? right : right;
                    const int t = dy < 0 ? top : dy > 0 ? bottom - 1 : top;
                    const int b = dy < 0 ? top + 1 : dy > 0 ? bottom : bottom;
                    canvas.Fill(l, t, r, b, kEdgeTexel);
                }
            }
        }
    }
    if (FAILED(canvas.SendTo(mapTexture))) {
        ReleaseTextures();
        return false;
    }
    mapTexture->Backup(nullptr);
    // The seen flags outlive the mask, so a new mask starts from them.
    RestoreReveal();
    return true;
}

namespace {

// Where the last drawn minimap lies: the bottom-right corner of the screen
// rectangle, or its centre.
void MinimapOrigin(const D3DTexture* texture, float scale, bool centred, float* left, float* top)
{
    const float w = scale * static_cast<float>(texture->m_width);
    const float h = scale * static_cast<float>(texture->m_height);
    // Divided by 1, all the leftover space lies before the map; divided by 2, it is split evenly.
    // A map 200 wide in a view 640 wide starts 440 or 220 from the left edge.
    const float d = centred ? 2.0f : 1.0f;
    const float viewWidth = static_cast<float>(g_ScreenRect.right - g_ScreenRect.left);
    const float viewHeight = static_cast<float>(g_ScreenRect.bottom - g_ScreenRect.top);
    *left = static_cast<float>(g_ScreenRect.left) + (viewWidth - w) / d;
    *top = static_cast<float>(g_ScreenRect.top) + (viewHeight - h) / d;
}

} // namespace

void RogueMap::DrawMinimap(bool centredOnScreen, float zoom, D3DCOLOR color)
{
    centred = centredOnScreen;
    if (mapTexture == nullptr || maskTexture == nullptr || pixelsPerTile < 1)
        return;
    // Dividing by the texels per tile makes the size on screen independent of the texture's
    // resolution: zoom 6, screen scale 2 and 4 texels a tile give 3, so a tile is 12 wide. The
    // check above rules out a zero divisor.
    screenScale = zoom * static_cast<float>(g_ScreenScale) / static_cast<float>(pixelsPerTile);
    float left, top;
    MinimapOrigin(mapTexture, screenScale, centred, &left, &top);
    const float dest[4] = {left, top, left + screenScale * static_cast<float>(mapTexture->m_width),
                           top + screenScale * static_cast<float>(mapTexture->m_height)};
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    // The mask holds alpha only (its colour samples black), so stage 1 keeps
    // the picture's colour and takes the mask's alpha.
    device->SetTexture(1, maskTexture->m_texture);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // The alpha arguments are not set here, so this relies on stage 1 still having the Direct3D
    // defaults, texture and current. Where the mask is 0 the result is fully transparent.
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // The mask is sampled with the picture's own coordinates, and both textures are created at one
    // size, so the fog of a tile lies over its cell.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    D3DTexture::DrawQuad(mapTexture, dest, nullptr, color);
    // Returns stage 1 to its Direct3D defaults; left on, the mask would also change the alpha of
    // later draws.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTexture(1, nullptr);
}

void RogueMap::DrawMinimapCell(int x, int y, float sizeFactor, D3DCOLOR color)
{
    if (mapTexture == nullptr)
        return;
    float left, top;
    MinimapOrigin(mapTexture, screenScale, centred, &left, &top);
    const float t = static_cast<float>(pixelsPerTile) * screenScale;
    // Added on each side, so the full width is t * (2 * sizeFactor - 1): with t = 12, a factor of
    // 1.5 adds 6 a side and gives 24, while 0.5 shrinks the cell to nothing.
    const float grow = t * (sizeFactor - 1.0f);
    const float rect[4] = {left + t * static_cast<float>(x) - grow, top + t * static_cast<float>(y) - grow,
                           left + t * static_cast<float>(x + 1) + grow, top + t * static_cast<float>(y + 1) + grow};
    DrawScreenQuad(rect, color);
}

void RogueMap::DrawScreenQuad(const float rect[4], D3DCOLOR color)
{
    // The rectangle holds left, top, right, bottom. The corners follow strip order, top-left,
    // top-right, bottom-left, bottom-right, so that two triangles cover it.
    const PlaneVertex quad[4] = {{rect[0], rect[1], 0.0f, 1.0f, color, 0.0f, 0.0f},
                                 {rect[2], rect[1], 0.0f, 1.0f, color, 1.0f, 0.0f},
                                 {rect[0], rect[3], 0.0f, 1.0f, color, 0.0f, 1.0f},
                                 {rect[2], rect[3], 0.0f, 1.0f, color, 1.0f, 1.0f}};
    D3DTexture::DrawPrimitive(nullptr, D3DPT_TRIANGLESTRIP, kPlaneVertexFvf, 2, quad, sizeof(PlaneVertex));
}

void RogueMap::DrawFloorQuad(int x, int y, float tileSize, float scale, D3DCOLOR color, float height)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    const float cx = tileSize * static_cast<float>(x);
    // Rows run toward negative z, and a tile's centre, not its corner, lies on the multiple of
    // tileSize: tile (3, 1) at size 2 is centred on x = 6, z = -2. Scale then grows or shrinks the
    // quad about that centre.
    const float cz = -tileSize * static_cast<float>(y);
    const float q = tileSize * scale / 2.0f;
    const FloorVertex quad[4] = {{cx - q, height, cz + q, 0, 1, 0, color, 0, 0},
                                 {cx + q, height, cz + q, 0, 1, 0, color, 1, 0},
                                 {cx - q, height, cz - q, 0, 1, 0, color, 0, 1},
                                 {cx + q, height, cz - q, 0, 1, 0, color, 1, 1}};
    device->SetFVF(kFloorFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(FloorVertex));
}

void RogueMap::BuildGridLines(float s, D3DCOLOR color) const
{
    // Counted first: a large floor has hundreds of thousands of vertices,
    // which growing the list would copy over and over.
    const auto visit = [&](const auto& segment) {
        for (int y = 0; y < tileHeight; ++y) {
            for (int x = 0; x < tileWidth; ++x) {
                if (!IsFloor(x, y))
                    continue;
                const float x0 = s * static_cast<float>(x) - s / 2;
                // With x0 this is the tile's corner toward lower x and y, half a tile off the
                // centre that DrawFloorQuad uses, so lines and quads meet.
                const float z0 = s / 2 - s * static_cast<float>(y);
                // This edge and the one at x0 are added only where no floor lies beyond, because a
                // floor neighbour has them as its own far edges. Two floor tiles side by side give
                // 4 + 3 = 7 segments, the shared one once. The tests for 0 spare a lookup outside
                // the grid.
                if (y == 0 || !IsFloor(x, y - 1))
                    segment(x0, z0, x0 + s, z0);
                segment(x0 + s, z0, x0 + s, z0 - s);
                segment(x0, z0 - s, x0 + s, z0 - s);
                if (x == 0 || !IsFloor(x - 1, y))
                    segment(x0, z0, x0, z0 - s);
            }
        }
    };
    size_t segments = 0;
    // Both passes run the same visit, so the count equals what the second one appends and the
    // reserved list does not grow. A condition added to one pass alone would break that.
    visit([&](float, float, float, float) { ++segments; });
    // Frees the former lines before the new memory is reserved, so the two lists do not exist side
    // by side.
    ReleaseGridLines();
    g_GridLines.reserve(2 * segments);
    visit([&](float x0, float z0, float x1, float z1) {
        g_GridLines.push_back({x0, 0, z0, 0, 1, 0, color, 0, 0});
        g_GridLines.push_back({x1, 0, z1, 0, 1, 0, color, 0, 0});
    });
}

// A plain clear() would keep the capacity; the swap hands the memory to a temporary that frees it
// at the end of the statement.
void ReleaseGridLines() { std::vector<GridLineVertex>().swap(g_GridLines); }

int RogueMap::DrawGridLines()
{
    const int lines = static_cast<int>(g_GridLines.size() / 2);
    // With no lines built, or after ReleaseGridLines, nothing is sent to the device.
    if (lines == 0)
        return 0;
    D3DTexture::DrawPrimitive(nullptr, D3DPT_LINELIST, kFloorFvf, static_cast<UINT>(lines), g_GridLines.data(),
                              sizeof(GridLineVertex));
    return lines;
}
